// A write beyond the file size limit (ulimit -f) raises SIGXFSZ, whose default action ends
// the process at once, with nothing reported and the rows not written. The programs ignore
// it, so that such a write fails with EFBIG and ends the job with errors like any failed
// write.
#pragma once

void IgnoreFileSizeSignal();
