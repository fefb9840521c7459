// TARNEK: hands its dialogue to the text-console host.
#include "estimator/dialogue.h"
#include "host/program_host.h"

int main(int argc, char** argv) { tarnek::run_host(argc, argv, tarnek::run_dialogue); }
