/*
 * Runs the registry store on a fresh temporary folder and checks the Win32-style codes it returns:
 * 0 for success, 2 for a missing key or value, 5 for a refused change and 234 for data larger than
 * the caller's limit. The first two tests are sequences in which later steps count on the keys and
 * values left by earlier ones. The last two first put something unusable at filePath(), then check
 * that opening a key reports it missing, that creating one is refused, and that the thing at that
 * path is still there.
 */
#include "platform/system/registrystore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class RegistryStoreTest : public testing::Test
{
protected:
    QTemporaryDir m_dir;
    // Has to stay below m_dir: members are initialised in declaration order, and the store takes
    // its folder from it.
    RegistryStore m_reg{m_dir.path()};
    static constexpr auto HKCR = RegistryStore::ClassesRoot;
};

} // namespace

TEST_F(RegistryStoreTest, ResultCodesOfTheKeyOperations)
{
    // One running story, each step with the code Win32 gives.
    struct Step
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing; the store
        // reaches them as the argument.
        long (*op)(const RegistryStore&);
        long code;
    } steps[] = {
        {"open missing",
         [](const RegistryStore& r) { return r.openKey(HKCR, "*\\shell\\Quorvix"); }, 2},
        {"delete missing",
         [](const RegistryStore& r) { return r.deleteKey(HKCR, "*\\shell\\Quorvix\\command"); }, 2},
        {"set on missing key",
         [](const RegistryStore& r) {
             return r.setValue(HKCR, "a\\b", "", RegistryStore::Value::sz("x"));
         },
         2},
        {"create with intermediates",
         [](const RegistryStore& r) { return r.createKey(HKCR, "*\\shell\\Quorvix\\command"); }, 0},
        {"intermediate exists",
         [](const RegistryStore& r) { return r.openKey(HKCR, "*\\shell\\Quorvix"); }, 0},
        {"names ignore case",
         [](const RegistryStore& r) { return r.openKey(HKCR, "*\\SHELL\\quorvix\\Command"); }, 0},
        {"create existing",
         [](const RegistryStore& r) { return r.createKey(HKCR, "*\\shell\\Quorvix"); }, 0},
        {"create sibling",
         [](const RegistryStore& r) { return r.createKey(HKCR, "*\\shell\\Quorvix\\other"); }, 0},
        {"delete key with subkeys",
         [](const RegistryStore& r) { return r.deleteKey(HKCR, "*\\shell\\Quorvix"); }, 5},
        {"delete leaf",
         [](const RegistryStore& r) { return r.deleteKey(HKCR, "*\\shell\\Quorvix\\command"); }, 0},
        {"delete leaf again",
         [](const RegistryStore& r) { return r.deleteKey(HKCR, "*\\shell\\Quorvix\\command"); }, 2},
        {"still a subkey",
         [](const RegistryStore& r) { return r.deleteKey(HKCR, "*\\shell\\Quorvix"); }, 5},
        {"delete other",
         [](const RegistryStore& r) { return r.deleteKey(HKCR, "*\\shell\\Quorvix\\other"); }, 0},
        {"now empty", [](const RegistryStore& r) { return r.deleteKey(HKCR, "*\\shell\\Quorvix"); },
         0},
        {"gone", [](const RegistryStore& r) { return r.openKey(HKCR, "*\\shell\\Quorvix"); }, 2},
        {"parent kept", [](const RegistryStore& r) { return r.openKey(HKCR, "*\\shell"); }, 0},
        {"other root is separate",
         [](const RegistryStore& r) { return r.openKey(RegistryStore::LocalMachine, "*\\shell"); },
         2},
    };
    // The steps share one store and run in table order. Deleting Quorvix gives 5 while command or
    // other is still below it, and 0 once both are gone. A step moved or left out changes the
    // codes expected further down.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.op(m_reg), s.code);
    }
}

TEST_F(RegistryStoreTest, TypedValuesPersistAcrossStores)
{
    const QString cmd = QStringLiteral("\"/opt/my apps/Quorvix.exe\" \"%1\"");
    ASSERT_EQ(m_reg.createKey(HKCR, "*\\shell\\Quorvix\\command"), 0);
    ASSERT_EQ(m_reg.setValue(HKCR, "*\\shell\\Quorvix\\command", "", RegistryStore::Value::sz(cmd)),
              0);
    // The parent key was not created by name; it exists because createKey made it on the way to
    // command.
    ASSERT_EQ(m_reg.setValue(HKCR, "*\\shell\\Quorvix", "Count", RegistryStore::Value::dword(260)),
              0);

    RegistryStore again(m_dir.path()); // another store on the same file sees the values
    RegistryStore::Value v;
    ASSERT_EQ(again.queryValue(HKCR, "*\\shell\\Quorvix\\command", "", &v), 0);
    EXPECT_EQ(v.type, RegistryStore::RegSz);
    EXPECT_EQ(v.text(), cmd);
    // One byte is stored per character of this ASCII text: 31 characters and the NUL make 32
    // bytes.
    EXPECT_EQ(v.data.size(), cmd.size() + 1); // with its closing NUL
    // Both the key and the value name are written in another case than when they were set.
    ASSERT_EQ(again.queryValue(HKCR, "*\\shell\\quorvix", "COUNT", &v), 0);
    EXPECT_EQ(v.type, RegistryStore::RegDword);
    EXPECT_EQ(v.dwordValue(), 260u);
    // 260 is 0x104, stored low byte first as 04 01 00 00. The length is given because a C string
    // would end at the first zero byte.
    EXPECT_EQ(v.data, QByteArray("\x04\x01\x00\x00", 4));

    EXPECT_EQ(again.queryValue(HKCR, "*\\shell\\Quorvix", "nothing", &v), 2);
    // The limit of 10 is below the 32 bytes stored, so the query reports more data instead of
    // success.
    EXPECT_EQ(again.queryValue(HKCR, "*\\shell\\Quorvix\\command", "", &v, 10), 234);
    // Set as "Count" and removed as "count"; the second removal finds nothing.
    EXPECT_EQ(again.deleteValue(HKCR, "*\\shell\\Quorvix", "count"), 0);
    EXPECT_EQ(again.deleteValue(HKCR, "*\\shell\\Quorvix", "count"), 2);
}

TEST_F(RegistryStoreTest, DamagedFileIsNeitherReadNorReplaced)
{
    {
        // The inner block closes the file, so the bytes are on disk before the store looks at it.
        QFile f(m_reg.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    EXPECT_EQ(m_reg.openKey(HKCR, "a"), 2);
    // Creating has to fail here: writing a new store would destroy the content that could not be
    // parsed.
    EXPECT_EQ(m_reg.createKey(HKCR, "a"), 5);
    QFile f(m_reg.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{ not json");
}

TEST_F(RegistryStoreTest, StoreThatIsNoRegularFileIsNeitherReadNorReplaced)
{
    // A FIFO would block every call, a link to /dev/zero would eat all memory.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_reg.filePath()).constData(), 0600), 0);
    EXPECT_EQ(m_reg.openKey(HKCR, "a"), 2);
    EXPECT_EQ(m_reg.createKey(HKCR, "a"), 5);
    EXPECT_FALSE(QFileInfo(m_reg.filePath()).isFile());

    // The FIFO has to go first, since a link cannot be made under a name already in use.
    QFile::remove(m_reg.filePath());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_reg.filePath()));
    EXPECT_EQ(m_reg.openKey(HKCR, "a"), 2);
    EXPECT_EQ(m_reg.createKey(HKCR, "a"), 5);
    // Asks about the link itself, so it would fail if the store had put a regular file in its
    // place.
    EXPECT_TRUE(QFileInfo(m_reg.filePath()).isSymLink());
}
