// tarnek-term: TARNEK's dialogue in a terminal, on the same console runtime.
#include "estimator/dialogue.h"
#include "terminal/terminal_host.h"

int main(int argc, char** argv) { tarnek::run_terminal_host(argc, argv, tarnek::run_dialogue); }
