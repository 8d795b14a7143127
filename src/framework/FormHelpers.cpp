/*
 * Helpers for screens: switching a container's controls between editable and locked, and keeping
 * check box states in a text file. PersisteFiltros reads the whole file into lines, finds the
 * section of the screen's class, and either replaces that section's entries and writes everything
 * back, or parses the entries and sets the boxes through MarcaSemEvento. Sections of other screens
 * are carried over as they were read.
 */
#include "FormHelpers.h"

#include "db/TextRoutines.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTextStream>
#include <optional>

namespace orvex {

namespace {

// A plain text edit, or a data-bound one (which marks itself with the
// property "orvexTextEdit").
bool isPlainTextEdit(const QWidget *w)
{
    // Compares the exact class, so a QLineEdit subclass counts only when it carries the property.
    return w->metaObject() == &QLineEdit::staticMetaObject || w->property("orvexTextEdit").toBool();
}

bool isSwitchable(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w);
}

QString lineFor(const QString &name, bool checked)
{
    // Both values are substituted in one arg() call, so a percent sign in the name is not taken
    // for a placeholder. Checked is stored as -1 and unchecked as 0, both of which parseBoolean()
    // reads back.
    return QStringLiteral("componente valor=\"%1\">%2</componente>").arg(checked ? u"-1" : u"0", name);
}

// The line of exactly this check box: "...\">" + name + "</componente>".
QString nameMarker(const QString &name)
{
    // The delimiters on both sides make the name match whole: looking for cb1 does not hit cb10 or
    // xcb1.
    return QStringLiteral("\">") + name + QStringLiteral("</componente>");
}

// Ignores case and surrounding blanks, so " Sim " gives true. Unknown text gives no value, which
// lets the caller leave the box alone instead of unchecking it.
std::optional<bool> parseBoolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"-1" || t == u"1" || t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"sim")
        return true;
    if (t == u"0" || t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"nao" || t == u"não")
        return false;
    return std::nullopt;
}

} // namespace

void HabilitaControles(QWidget *container, bool enable)
{
    if (!container)
        return;
    const auto children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // Containers are searched recursively, but a switchable control with children of its own,
        // such as a spin box with its inner edit, is handled as one unit.
        if (!child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty() && !isSwitchable(child))
            HabilitaControles(child, enable);
        if (isPlainTextEdit(child)) {
            // Enabled even when locking, since a disabled edit would not let its text be selected;
            // read-only does the locking.
            child->setEnabled(true);
            static_cast<QLineEdit *>(child)->setReadOnly(!enable);
        } else if (isSwitchable(child)) {
            child->setEnabled(enable);
        }
    }
}

void MarcaSemEvento(bool state, QWidget *widget)
{
    auto *checkBox = qobject_cast<QCheckBox *>(widget);
    if (!checkBox)
        return;
    const QSignalBlocker blocker(checkBox);
    checkBox->setChecked(state);
}

QString filtrosFilePath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Fallback for when Qt reports no cache location.
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.cache/orvex");
    return dir + QStringLiteral("/FiltrosTelemarketing.ini");
}

QString screenClassName(const QWidget *screen)
{
    const QString full = QString::fromLatin1(screen->metaObject()->className());
    // For orvex::TF_X the last colon is at 6, so the text from 7 on is kept. Without a colon the
    // index is -1 and the whole name stays.
    return full.mid(full.lastIndexOf(u':') + 1);
}

int PersisteFiltros(const QString &modo, QWidget *tela, const CheckBoxList &lista)
{
    if (lista.isEmpty() || !tela)
        return 0;
    try {
        const QString path = filtrosFilePath();
        const QString className = screenClassName(tela);
        const QString start = QStringLiteral("<") + className + QStringLiteral(">");
        const QString end = QStringLiteral("</") + className + QStringLiteral(">");

        QStringList lines;
        QFile in(path);
        const bool exists = in.exists();
        if (exists) {
            // A file that exists but cannot be read stops a save as well; going on would replace
            // it with this screen's section alone.
            if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
                return 0;
            QTextStream stream(&in);
            while (!stream.atEnd())
                lines << stream.readLine();
            in.close();
        }
        // Whole lines only: "<TF_X>" must not match "</TF_X>" or "<TF_XY>".
        auto findLine = [&](const QString &tag) { return int(lines.indexOf(tag)); };

        if (modo.compare(QStringLiteral("E"), Qt::CaseInsensitive) == 0) {
            int s = findLine(start);
            // The closing line is searched from the opening one onward, so s and e enclose one
            // section. If either is missing, saving appends a new section and restoring returns 0.
            int e = s < 0 ? -1 : int(lines.indexOf(end, s));
            if (s < 0 || e < 0) {
                lines << start << QStringLiteral("<componentes>");
                for (const auto &[name, box] : lista)
                    lines << lineFor(name, box && box->isChecked());
                lines << QStringLiteral("</componentes>") << end;
            } else {
                for (const auto &[name, box] : lista) {
                    // A null box is stored as unchecked.
                    const QString line = lineFor(name, box && box->isChecked());
                    const int found = db::LocalizaLinha(lines, nameMarker(name), s, e);
                    if (found >= 0) {
                        lines[found] = line;
                    } else {
                        lines.insert(e, line);
                        // The insertion pushes the closing line down by one, and e has to follow
                        // it for the next search and insertion.
                        ++e;
                    }
                }
            }
            // QSaveFile does not create folders, so the path must exist before it opens.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
                return 0;
            const QByteArray bytes = (lines.join(u'\n') + u'\n').toUtf8();
            // The old file is replaced only by a successful commit(); a short write returns before
            // that and leaves it as it was.
            if (out.write(bytes) != bytes.size() || !out.commit())
                return 0;
            return 1;
        }

        if (!exists)
            return 0;
        const int s = findLine(start);
        const int e = s < 0 ? -1 : int(lines.indexOf(end, s));
        if (s < 0 || e < 0)
            return 0;
        for (const auto &pair : lista) {
            const QString &name = pair.first;
            const int found = db::LocalizaLinha(lines, nameMarker(name), s, e);
            if (found < 0)
                continue;
            const QString &line = lines.at(found);
            const qsizetype from = line.indexOf(QStringLiteral("=\""));
            const qsizetype to = line.indexOf(QStringLiteral("\">"));
            // For valor="-1" from is 16 and to is 20, giving two characters starting at 18. The
            // check rejects a line whose closing mark overlaps the opening one, which would make
            // the length negative.
            if (from < 0 || to < from + 2)
                continue;
            const auto state = parseBoolean(line.mid(from + 2, to - from - 2));
            if (!state)
                continue;
            // A child of the screen with this object name takes precedence; the box from the list
            // is the fallback.
            QWidget *component = tela->findChild<QWidget *>(name);
            if (!component)
                component = pair.second;
            MarcaSemEvento(*state, component);
        }
        return 1;
    } catch (...) {
        // Exceptions end here as 0, so a failure to save or restore the states does not reach the
        // screen.
        return 0;
    }
}

} // namespace orvex
