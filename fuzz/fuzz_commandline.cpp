// The command line: the input's bytes split at NUL into arguments, as argv would hold them.
// The parse must not fail, the file part carries no enclosing blanks, every argument's bytes
// survive the text form, and the switches text names only switches.

#include "fuzz/fuzzsupport.h"
#include "shell/commandline.h"

#include <QByteArrayList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArrayList raw = input.split('\0');
    std::vector<const char*> argv{"quorvix"};
    for (const QByteArray& a : raw)
        argv.push_back(a.constData());
    const QStringList args = argumentsFromArgv(static_cast<int>(argv.size()), argv.data());
    FUZZ_CHECK(args.size() == raw.size());
    for (qsizetype i = 0; i < args.size(); ++i) {
        FUZZ_CHECK(argumentBytes(args[i]) == raw[i]);
        if (isNameableText(args[i]))
            FUZZ_CHECK(args[i].toUtf8() == raw[i]);
        (void)argumentDisplayText(args[i]);
    }

    const CommandLine cl = parseCommandLine(args);
    FUZZ_CHECK(cl.file == cl.file.trimmed());
    if (cl.empty())
        FUZZ_CHECK(cl.switchesText().isEmpty());
    if (!cl.hasIncrement && cl.resolution.isEmpty())
        FUZZ_CHECK(cl.switchesText().isEmpty());
    (void)hasPictureEnding(cl.file);
    (void)isNameableText(cl.file);
    return 0;
}
