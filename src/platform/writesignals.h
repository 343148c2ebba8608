#pragma once

// Makes a write that cannot be done fail with an error instead of ending the
// program: to a pipe whose reader has gone (EPIPE instead of SIGPIPE) or past
// the file-size limit (EFBIG instead of SIGXFSZ). The program calls it first
// thing in main(), so that a debug line written to such a destination is
// dropped and a failed save is reported. Ignored signals stay ignored in a
// program started through exec; StartProcessDetached gives it the defaults
// back. Does nothing on Windows, which has neither signal.
void IgnoreFailedWriteSignals();
