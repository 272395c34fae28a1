/*
 * Keeps a tree of named keys with typed values in a JSON file. Each registry operation refuses an
 * unknown root, loads the whole file into a Tree, walks it by folded names and, if it changed
 * something, saves the whole tree again; no tree stays in memory between calls. A file that is
 * present but cannot be used loads with ok false, which save refuses, so its content survives.
 * Names are stored beside their folded form, so lookups ignore case while the file shows the
 * spelling that was given.
 */
#include "platform/system/registrystore.h"

#include "platform/system/atomicfile.h"
#include "platform/system/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <map>
#include <memory>

namespace {

// Each map is keyed by the folded name, and the pair or the child node carries the spelling to
// show. A node owns its children, so erasing a map entry frees the whole branch.
struct Node
{
    QString name;
    std::map<QString, std::pair<QString, RegistryStore::Value>> values; // by folded name
    std::map<QString, std::unique_ptr<Node>> keys;                      // by folded name
};

QString fold(const QString& name)
{
    return name.toCaseFolded();
}

// These names are the top-level members of the saved file, so changing one would cut the store off
// from what is already saved under it. The empty string marks a value outside the enum, and
// validRoot relies on that.
QString rootName(RegistryStore::Root root)
{
    switch (root) {
    case RegistryStore::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryStore::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryStore::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return QString();
}

QJsonObject toJson(const Node& n)
{
    QJsonArray values;
    for (const auto& [folded, v] : n.values) {
        QJsonObject o;
        o[QStringLiteral("name")] = v.first;
        o[QStringLiteral("type")] = static_cast<qint64>(v.second.type);
        o[QStringLiteral("data")] = QString::fromLatin1(v.second.data.toBase64());
        values.append(o);
    }
    QJsonArray keys;
    for (const auto& [folded, k] : n.keys)
        keys.append(toJson(*k));
    QJsonObject o;
    o[QStringLiteral("name")] = n.name;
    o[QStringLiteral("values")] = values;
    o[QStringLiteral("keys")] = keys;
    return o;
}

std::unique_ptr<Node> fromJson(const QJsonObject& o)
{
    auto n = std::make_unique<Node>();
    n->name = o.value(QStringLiteral("name")).toString();
    for (const QJsonValue& jv : o.value(QStringLiteral("values")).toArray()) {
        const QJsonObject v = jv.toObject();
        RegistryStore::Value value;
        value.type = static_cast<std::uint32_t>(v.value(QStringLiteral("type")).toInteger());
        value.data = QByteArray::fromBase64(v.value(QStringLiteral("data")).toString().toLatin1());
        const QString name = v.value(QStringLiteral("name")).toString();
        n->values[fold(name)] = {name, value};
    }
    for (const QJsonValue& jk : o.value(QStringLiteral("keys")).toArray()) {
        auto child = fromJson(jk.toObject());
        // Paths drop empty names, so a key without one could not be reached. Values differ: an
        // empty name there means the default value, and it is kept above.
        if (child->name.isEmpty())
            continue;
        const QString folded = fold(child->name);
        n->keys[folded] = std::move(child);
    }
    return n;
}

// The whole store in memory for one call. A file that exists but cannot be read or parsed
// leaves ok false, so no change is written over it.
struct Tree
{
    std::map<QString, std::unique_ptr<Node>> roots;
    bool ok = true;

    Node* root(RegistryStore::Root r)
    {
        auto& slot = roots[rootName(r)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = rootName(r);
        }
        return slot.get();
    }
};

Tree load(const QString& file)
{
    Tree t;
    FileReadError error;
    const std::optional<QByteArray> content = readRegularFile(file, kDataFileCap, &error);
    if (!content) {
        // A missing file is an empty store that may be written; other read failures block saving.
        t.ok = error.kind == FileReadError::Missing;
        return t;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(*content, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        t.ok = false;
        return t;
    }
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        auto n = fromJson(it.value().toObject());
        n->name = it.key();
        t.roots[it.key()] = std::move(n);
    }
    return t;
}

bool save(const QString& file, const Tree& t)
{
    if (!t.ok)
        return false;
    QJsonObject o;
    for (const auto& [name, node] : t.roots)
        o[name] = toJson(*node);
    QDir().mkpath(QFileInfo(file).absolutePath());
    return writeFileAtomically(file, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

QStringList parts(const QString& keyPath)
{
    // "\A\\B\" yields "A" and "B". An empty path yields no parts, and find then returns the node
    // it started from.
    return keyPath.split(u'\\', Qt::SkipEmptyParts);
}

Node* find(Node* from, const QStringList& path)
{
    Node* n = from;
    for (const QString& p : path) {
        auto it = n->keys.find(fold(p));
        if (it == n->keys.end())
            return nullptr;
        n = it->second.get();
    }
    return n;
}

bool validRoot(RegistryStore::Root r)
{
    return !rootName(r).isEmpty();
}

} // namespace

RegistryStore::Value RegistryStore::Value::sz(const QString& text)
{
    Value v;
    v.type = RegSz;
    v.data = text.toUtf8();
    v.data.append('\0');
    return v;
}

RegistryStore::Value RegistryStore::Value::dword(std::uint32_t d)
{
    Value v;
    v.type = RegDword;
    // 258 is stored as the bytes 2, 1, 0, 0 whatever the machine's own byte order.
    v.data.resize(4);
    qToLittleEndian(d, v.data.data());
    return v;
}

QString RegistryStore::Value::text() const
{
    const qsizetype nul = data.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? data : data.left(nul));
}

std::uint32_t RegistryStore::Value::dwordValue() const
{
    // The type is not looked at; fewer than four bytes give 0, and bytes after the fourth are
    // ignored.
    if (data.size() < 4)
        return 0;
    return qFromLittleEndian<std::uint32_t>(data.constData());
}

RegistryStore::RegistryStore(const QString& configFolder)
    : m_file(QDir(configFolder).filePath(QStringLiteral("registry.json")))
{
}

long RegistryStore::createKey(Root root, const QString& keyPath) const
{
    if (!validRoot(root))
        return InvalidParameter;
    Tree t = load(m_file);
    // Tested here and not left to save, because an empty path creates nothing and would otherwise
    // report success on a store that could not be read.
    if (!t.ok)
        return AccessDenied;
    Node* n = t.root(root);
    bool created = false;
    for (const QString& p : parts(keyPath)) {
        auto& slot = n->keys[fold(p)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = p;
            created = true;
        }
        n = slot.get();
    }
    if (created && !save(m_file, t))
        return AccessDenied;
    return Success;
}

long RegistryStore::openKey(Root root, const QString& keyPath) const
{
    if (!validRoot(root))
        return InvalidParameter;
    Tree t = load(m_file);
    return find(t.root(root), parts(keyPath)) ? Success : FileNotFound;
}

long RegistryStore::setValue(Root root, const QString& keyPath, const QString& valueName,
                             const Value& value) const
{
    if (!validRoot(root))
        return InvalidParameter;
    Tree t = load(m_file);
    // After a failed load the tree is empty, so a named key gives FileNotFound; an empty path
    // finds the fresh root, and then save refuses and the result is AccessDenied.
    Node* n = find(t.root(root), parts(keyPath));
    if (!n)
        return FileNotFound;
    n->values[fold(valueName)] = {valueName, value};
    return save(m_file, t) ? Success : AccessDenied;
}

long RegistryStore::queryValue(Root root, const QString& keyPath, const QString& valueName,
                               Value* out, int bufferSize) const
{
    if (!validRoot(root))
        return InvalidParameter;
    Tree t = load(m_file);
    Node* n = find(t.root(root), parts(keyPath));
    if (!n)
        return FileNotFound;
    auto it = n->values.find(fold(valueName));
    if (it == n->values.end())
        return FileNotFound;
    // Data of exactly bufferSize bytes fits. On MoreData *out is left as it was, and the size is
    // tested even when out is null.
    if (it->second.second.data.size() > bufferSize)
        return MoreData;
    if (out)
        *out = it->second.second;
    return Success;
}

long RegistryStore::deleteKey(Root root, const QString& keyPath) const
{
    if (!validRoot(root))
        return InvalidParameter;
    const QStringList path = parts(keyPath);
    if (path.isEmpty())
        return AccessDenied; // a root cannot be deleted
    Tree t = load(m_file);
    // For "A\B" the parent is "A"; for "A" the shortened path is empty and the parent is the root
    // itself.
    Node* parent = find(t.root(root), path.mid(0, path.size() - 1));
    if (!parent)
        return FileNotFound;
    auto it = parent->keys.find(fold(path.back()));
    if (it == parent->keys.end())
        return FileNotFound;
    // Only subkeys block the removal; values the key holds go with it.
    if (!it->second->keys.empty())
        return AccessDenied;
    parent->keys.erase(it);
    return save(m_file, t) ? Success : AccessDenied;
}

long RegistryStore::deleteValue(Root root, const QString& keyPath, const QString& valueName) const
{
    if (!validRoot(root))
        return InvalidParameter;
    Tree t = load(m_file);
    Node* n = find(t.root(root), parts(keyPath));
    if (!n)
        return FileNotFound;
    // erase returns the number of entries removed, here 0 or 1; on 0 the file is not rewritten.
    if (n->values.erase(fold(valueName)) == 0)
        return FileNotFound;
    return save(m_file, t) ? Success : AccessDenied;
}
