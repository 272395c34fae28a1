#pragma once

#include <QString>
#include <QStringList>

// What the program was started with, split into the first-file part and its switches.
//
// Every absolute path on this platform starts with "/", the old switch character, so the
// arguments are classified one by one instead of cutting one string at the first "/":
//   - "/i" or "-i" (any case), alone or with a number attached, is the increment switch;
//     alone, it takes the next argument as its number;
//   - an argument that starts with "RESOLUTION" (any case, "/" or "-" in front allowed) is
//     the screen-size switch; alone, it takes the next argument as its size;
//   - everything before the first switch, joined by one blank, is the file, with one pair
//     of enclosing double quotes removed and blanks trimmed.
struct CommandLine
{
    QString file; // empty when no file was named
    bool hasIncrement = false;
    QString incrementText; // the number of the first increment switch, as given
    QString resolution;    // "RESOLUTION..." as given, empty when absent

    bool empty() const { return file.isEmpty() && !hasIncrement && resolution.isEmpty(); }

    // The switches only, as one text (what the screen scaling searches for "RESOLUTION").
    QString switchesText() const;
};

// args excludes the program's own name.
CommandLine parseCommandLine(const QStringList& args);

// True when the name ends (any case) in ".jpg", ".bmp" or ".gif".
bool hasPictureEnding(const QString& name);

// Arguments as the file system names them. Qt names files by UTF-8 text, so an argument's
// bytes that are no UTF-8 are kept one by one as lone surrogates (U+DC80 to U+DCFF): the
// bytes can still be given back to the system, though no Qt file call can open the name.
QString argumentText(const QByteArray& bytes);
QByteArray argumentBytes(const QString& text);
// argv without the program's own name.
QStringList argumentsFromArgv(int argc, const char* const* argv);
// False when the text holds a kept byte: a name the program cannot open.
bool isNameableText(const QString& text);
// The text for a caption, a kept byte shown as U+FFFD.
QString argumentDisplayText(const QString& text);
