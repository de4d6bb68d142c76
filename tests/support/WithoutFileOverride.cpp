#include "support/WithoutFileOverride.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace tarvo::test {

void runWithoutFileOverride(const std::function<void()> &body)
{
    std::thread worker([&body] {
        // Capabilities belong to a thread: dropping them here leaves the rest of the test program
        // as it was.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, caps) != 0) {
            ADD_FAILURE() << "capget: " << std::strerror(errno);
            return;
        }
        caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        if (::syscall(SYS_capset, &header, caps) != 0) {
            ADD_FAILURE() << "capset: " << std::strerror(errno);
            return;
        }
        body();
    });
    worker.join();
}

} // namespace tarvo::test
