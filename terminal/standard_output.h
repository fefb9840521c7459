// Standard output that cannot be written (a full disk, a file size limit, a
// closed descriptor) ends the run with status 1 and the reason, instead of a
// cut transcript and status 0.
#pragma once

namespace tarnek {

// Flushes standard output (the C and C++ streams); when anything written to it
// has failed, says so on standard error, naming "standard output" and the
// system's reason, and ends the process with exit_status::failed.
void flush_standard_output();

}  // namespace tarnek
