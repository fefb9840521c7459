// The platform's own dialog, implemented once per operating system.
#pragma once

#include "platform/message_box.h"

namespace tarnek::platform {

MessageAnswer show_native_message_box(const MessageBoxRequest& request);

}  // namespace tarnek::platform
