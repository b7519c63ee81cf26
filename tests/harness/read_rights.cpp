// Giving up root's right to read any file, for the program a test starts.
#include "read_rights.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Takes the capabilities listed here from the bounding set, then the inheritable set, of the
// calling process. The permitted and effective sets stay as they are until exec works them out
// again.
const int readOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

} // namespace

bool mayGiveUpReadOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 splits each set into 32-bit words: CAP_SETPCAP, number 8, is bit 8 of word 0.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_TO_INDEX(CAP_SETPCAP)].effective & CAP_TO_MASK(CAP_SETPCAP)) != 0;
}

void giveUpReadOverrides() {
    for (const int capability : readOverrides) {
        if (prctl(PR_CAPBSET_READ, capability) == 1 && prctl(PR_CAPBSET_DROP, capability) != 0) {
            _exit(125);
        }
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // capset replaces whole sets, so the current ones are read first and only the listed bits
    // cleared.
    if (syscall(SYS_capget, &header, data) != 0) {
        _exit(125);
    }
    for (const int capability : readOverrides) {
        data[CAP_TO_INDEX(capability)].inheritable &= ~CAP_TO_MASK(capability);
    }
    if (syscall(SYS_capset, &header, data) != 0) {
        _exit(125);
    }
}
