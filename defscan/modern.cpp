// modern.cpp: RMDefScanner under the modern rules: the recogniser's definitions, one name a line.
#include <string>

#include "defscan/DefScanner.h"
#include "defscan/crules.h"

namespace {
class NameWriter : public crules::Listener {
public:
    explicit NameWriter(FILE *out) : out_(out) {}
    void Definition(std::string_view name, LONG, bool) override {
        name_.assign(name);
        SetCurrentFunction(out_, name_.c_str());  // the one routine that writes a name
    }

private:
    FILE *out_;
    std::string name_;
};
}  // namespace

namespace {
int scanModern(FILE *in, FILE *out, bool quiet) {
    NameWriter writer(out);
    crules::Recognise(in, writer, {.quiet = quiet});
    return 0;  // nothing in any input is too long for these rules
}
}  // namespace

int DefScanModernStream(FILE *in, FILE *out) { return scanModern(in, out, false); }

int DefScanModernQuietly(FILE *in, FILE *out) { return scanModern(in, out, true); }
