// Libraries opened when first needed rather than at the start: their calls are looked up by
// name once, and a start that never needs them maps none of them.
#pragma once

#include <dlfcn.h>

#include <cstdio>

// Sets *call to the library's function `name`; false when it has none.
template <typename Call>
bool LookUp(void* library, const char* name, Call* call) {
    *call = reinterpret_cast<Call>(dlsym(library, name));
    return *call != nullptr;
}

// Opens the library `soname` and looks its calls up with `lookUpAll(library)`. When either
// fails it says why on standard error, once ("fragdock: no <what> (<why>): no <use>"), closes
// the library again and answers false.
template <typename LookUpAll>
bool OpenLibrary(const char* soname, const char* what, const char* use, LookUpAll lookUpAll) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr && lookUpAll(library)) {
        return true;
    }
    const char* why = dlerror();
    std::fprintf(stderr, "fragdock: no %s (%s): no %s\n", what, why != nullptr ? why : soname, use);
    if (library != nullptr) {
        dlclose(library);
    }
    return false;
}
