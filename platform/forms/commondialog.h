#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// Flags of the original's file and colour dialogs that the program uses or may use.
enum CommonDialogFlags : int {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlCCRGBInit = 0x1,
    cdlCCFullOpen = 0x2,
};

// The main window's one common dialog, shared by every file, colour and printer dialog of
// the program. Each command sets the properties it needs; the others keep what the last
// command left. Cancel throws VbError 32755 while cancelError() is set (the design value).
class CommonDialog
{
public:
    enum class Kind { Open, Save, Color, Printer };

    // What a dialog was asked to show (the properties at the moment of the call).
    struct Request
    {
        Kind kind = Kind::Open;
        QString fileName;
        QString filter;
        int filterIndex = 0;
        QString initDir;
        int flags = 0;
        std::int32_t color = 0;
        QString dialogTitle;
        QString defaultExt;
    };
    // How it was answered. `filterIndex` 0 leaves the property as it was.
    struct Answer
    {
        bool accepted = false;
        QString fileName;
        int filterIndex = 0;
        std::int32_t color = 0;

        static Answer cancel() { return Answer{}; }
        static Answer file(const QString& name, int filterIndex = 0)
        {
            return Answer{true, name, filterIndex, 0};
        }
        static Answer colour(std::int32_t c) { return Answer{true, QString(), 0, c}; }
        static Answer ok() { return Answer{true, QString(), 0, 0}; }
    };
    // Test seam: while a hook is installed, every dialog goes to it instead of the screen.
    using Hook = std::function<Answer(const Request&)>;
    static void setHook(Hook hook);

    CommonDialog();
    ~CommonDialog();
    CommonDialog(const CommonDialog&) = delete;
    CommonDialog& operator=(const CommonDialog&) = delete;

    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    // The file part of fileName() (the original's FileTitle).
    QString fileTitle() const;
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& v) { m_filter = v; }
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int v) { m_filterIndex = v; }
    const QString& initDir() const { return m_initDir; }
    void setInitDir(const QString& v) { m_initDir = v; }
    int flags() const { return m_flags; }
    void setFlags(int v) { m_flags = v; }
    std::int32_t color() const { return m_color; }
    void setColor(std::int32_t v) { m_color = v; }
    const QString& dialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& v) { m_dialogTitle = v; }
    // The save dialog's default extension, taken as Linux file dialogs take it: a chosen name
    // that does not end in "." and the extension (in any case) gets them appended, and the
    // dialog asks before overwriting under the name so made.
    const QString& defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& v) { m_defaultExt = v; }
    bool cancelError() const { return m_cancelError; }
    void setCancelError(bool v) { m_cancelError = v; }

    // The dialogs, modal over `parent` (the active window when null). OK stores the result
    // in the properties; Cancel throws VbError(32755) when cancelError() is set and
    // otherwise changes nothing.
    void showOpen(QWidget* parent = nullptr);
    void showSave(QWidget* parent = nullptr);
    void showColor(QWidget* parent = nullptr);
    // The printer dialog for `printer`, by default the dialog's own printer(); OK leaves the
    // choice in it, so the print that follows uses what the user chose.
    void showPrinter(QWidget* parent = nullptr, QPrinter* printer = nullptr);
    // The printer the dialog keeps between commands (created on first use).
    QPrinter& printer();

    // The filter in Qt's terms: "desc|pattern|desc|pattern|" becomes one Qt name filter per
    // pair, each listing its patterns so Qt can match them.
    static QStringList qtNameFilters(const QString& filter);
    // The folder a file dialog opens in, from fileName() and initDir().
    QString startFolder() const;
    // `name` with "." and `ext` appended unless it already ends in them (any case), or
    // unchanged when `ext` is empty or the name has no file part.
    static QString withDefaultExt(const QString& name, const QString& ext);

private:
    Request request(Kind kind) const;
    void finish(const Request& request, const Answer& answer);
    Answer runFileDialog(const Request& request, QWidget* parent);

    QString m_fileName;
    QString m_filter;
    int m_filterIndex = 0;
    QString m_initDir;
    int m_flags = 0;
    std::int32_t m_color = 0;
    QString m_dialogTitle;
    QString m_defaultExt;
    bool m_cancelError = true;
    std::unique_ptr<QPrinter> m_printer;
};
