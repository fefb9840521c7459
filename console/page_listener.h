// What a host that does not simply show the page learns from the program
// thread: where a line of the displayed page ends, and where the program
// starts and stops waiting for keys. The window host draws the whole page
// and listens to none of it; a line-by-line host (the terminal's line mode)
// turns it into plain lines and answers the waits with the lines it reads.
//
// Every call comes from the program thread, in program order. The listener is
// set once by the host before the program thread starts, and read only by the
// program thread afterwards.
#pragma once

#include <string>

#include "console/text_screen.h"

namespace tarnek {

class PageListener {
public:
    virtual ~PageListener() = default;

    // A line end is about to leave `row` (1-based) of the displayed page,
    // before any scroll: the row's cells are what the line left there.
    virtual void line_ending(const TextScreen& page, int row) = 0;

    // Numeric input waits for the keys of one entry at the page's cursor; the
    // prompt stands on the cursor's row before it. Returns the keys the host
    // hands over for the entry at once (one-byte keystrokes, as take_key gives
    // them): input takes them before any from the KeyBuffer and without its
    // wait between keys. Empty: the keys come through the KeyBuffer.
    virtual std::string entry_starting(const TextScreen& page) = 0;

    // The entry has ended with its line end, or was stopped.
    virtual void entry_finished() = 0;

    // The end of the program waits for any key, its message at the cursor.
    virtual void key_wait_starting(const TextScreen& page) = 0;
};

// The listener of the process; null (the default) for none.
void set_page_listener(PageListener* listener);
PageListener* page_listener();

}  // namespace tarnek
