// Message boxes on Windows: MessageBoxA, owned by the program window so that
// it stays in front of it, and system-modal so that it stays in front of
// everything else until it is answered.
#include <windows.h>

#include "platform/native_message_box.h"
#include "platform/windows/window_handle.h"

namespace tarnek::platform {

MessageAnswer show_native_message_box(const MessageBoxRequest& request) {
    const bool asks = request.buttons == MessageButtons::yes_no;
    UINT style = asks ? MB_YESNO : MB_OK;
    if (request.system_modal) style |= MB_SYSTEMMODAL;
    const HWND owner = windows::window_from(request.owner);
    for (;;) {
        switch (MessageBoxA(owner, request.text.c_str(), request.caption.c_str(), style)) {
            case IDYES:
                return MessageAnswer::yes;
            case IDNO:
                return MessageAnswer::no;
            case IDOK:
                return MessageAnswer::ok;
            case IDCANCEL:
                // A Yes/No box has no Cancel, yet Wine closes it on Esc with
                // IDCANCEL. Only Yes or No answers it: ask again. A box with
                // OK alone is answered by any way out of it.
                if (!asks) return MessageAnswer::ok;
                break;
            default:
                // 0 (or -1 from the dialog code beneath): the box never came up.
                return MessageAnswer::failed;
        }
    }
}

}  // namespace tarnek::platform
