// ownedfile.h: an open stream closed when its owner goes: the engine's readers stay free of
// leaks when memory runs out on their way and the step is left by std::bad_alloc.
#pragma once
#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(FILE *fp) const {
        if (fp) std::fclose(fp);
    }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;
