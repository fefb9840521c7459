#include "console/page_listener.h"

namespace tarnek {
namespace {

// Written by the host before the program thread starts (the thread's start
// publishes it); read by the program thread only.
PageListener* listener = nullptr;

}  // namespace

void set_page_listener(PageListener* new_listener) { listener = new_listener; }

PageListener* page_listener() { return listener; }

}  // namespace tarnek
