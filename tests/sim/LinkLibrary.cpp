#include "tests/sim/LinkLibrary.h"

#include <dlfcn.h>
#include <stdexcept>

namespace simtest {
namespace {

template <typename Function> void resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (function == nullptr) {
        throw std::runtime_error(std::string("LinkLibrary.cpp: no function ") + name);
    }
}

} // namespace

LinkLibrary::LinkLibrary(const std::string& path) {
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw std::runtime_error("LinkLibrary.cpp: " + std::string(::dlerror()));
    }
    resolve(handle_, "InitUSB", InitUSB);
    resolve(handle_, "CloseUSB", CloseUSB);
    resolve(handle_, "SendServiceBuffer", SendServiceBuffer);
    resolve(handle_, "CheckServiceBuffer", CheckServiceBuffer);
    resolve(handle_, "CheckBulkBuffer", CheckBulkBuffer);
    resolve(handle_, "SendBulkBuffer", SendBulkBuffer);
}

LinkLibrary::~LinkLibrary() {
    ::dlclose(handle_);
}

} // namespace simtest
