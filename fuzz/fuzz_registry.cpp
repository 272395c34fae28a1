// The registry store: any bytes as its file. Reads must not fail; a store that reads must
// keep what is written to it (a key created opens, a value set reads back the same), and a
// store that refuses a change must leave its file as it was.

#include "fuzz/fuzzsupport.h"
#include "platform/system/registrystore.h"

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString folder = fuzz::scratchFolder();
    const RegistryStore store(folder);
    fuzz::writeBytes(store.filePath(), data, size);
    constexpr auto root = RegistryStore::ClassesRoot;
    const QString key = QStringLiteral("*\\shell\\Quorvix\\command");

    RegistryStore::Value value;
    (void)store.openKey(root, key);
    (void)store.queryValue(root, key, QString(), &value, 4);
    (void)store.queryValue(root, QStringLiteral("*\\shell\\Quorvix"), QString(), &value);

    const long created = store.createKey(root, key);
    if (created != RegistryStore::Success) {
        FUZZ_CHECK(created == RegistryStore::AccessDenied);
        FUZZ_CHECK(fileBytes(store.filePath()) ==
                   QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        return 0;
    }
    FUZZ_CHECK(store.openKey(root, key) == RegistryStore::Success);
    const RegistryStore::Value text = RegistryStore::Value::sz(QStringLiteral("/opt/q \"%1\""));
    FUZZ_CHECK(store.setValue(root, key, QString(), text) == RegistryStore::Success);
    RegistryStore::Value back;
    FUZZ_CHECK(store.queryValue(root, key, QString(), &back) == RegistryStore::Success);
    FUZZ_CHECK(back.type == text.type && back.data == text.data);
    FUZZ_CHECK(store.setValue(root, key, QStringLiteral("n"), RegistryStore::Value::dword(7)) ==
               RegistryStore::Success);
    FUZZ_CHECK(store.queryValue(root, key, QStringLiteral("N"), &back) == RegistryStore::Success);
    FUZZ_CHECK(back.dwordValue() == 7);
    FUZZ_CHECK(store.deleteValue(root, key, QStringLiteral("n")) == RegistryStore::Success);
    // The input may have given the key subkeys of its own: then it stays.
    const long deleted = store.deleteKey(root, key);
    if (deleted == RegistryStore::Success)
        FUZZ_CHECK(store.openKey(root, key) == RegistryStore::FileNotFound);
    else
        FUZZ_CHECK(deleted == RegistryStore::AccessDenied &&
                   store.openKey(root, key) == RegistryStore::Success);
    return 0;
}
