// Opening the host file of a new channel in each mode: the refusals, the fallbacks and their error numbers.
#pragma once

#include <sys/stat.h>

#include "runtime/files/file_channels.h"
#include "runtime/files/file_names.h"
#include "runtime/files/host_file.h"

namespace wordswap {

// Each raises RunError when the file cannot be opened. `existing` is the
// status of the named file, or null when there is none.

// For reading lines.
HostFile openLineInput(const HostName& name);

// For writing lines: an existing file is emptied, a missing one created
// unless `creation` is ExistingOnly.
HostFile openLineOutput(const HostName& name, Creation creation, const struct stat* existing);

// For reading records: a missing file is created empty unless `creation`
// is ExistingOnly.
HostFile openRecordAccess(const HostName& name, Creation creation, const struct stat* existing);

}  // namespace wordswap
