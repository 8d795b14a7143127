#pragma once

#include "QtPrinters.h"
#include "core/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace orvex::test {

// Installs itself as the module's dialogs service while it lives: records
// every message box, answers confirmations from a queue, and fails the test
// for a confirmation nobody scripted or a message no test looked at.
class ScriptedDialogs {
public:
    struct Message {
        Dialogs::Kind kind;
        QString text;
        QString title;
        Dialogs::Buttons buttons;
        bool topmost;
    };

    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // The answer to the next confirmation box.
    void answer(Dialogs::Button button) { m_answers.enqueue(button); }
    // The messages shown so far (and forgets them).
    QList<Message> take();
    // Texts of the messages shown so far (and forgets them).
    QStringList takeTexts();
    bool empty() const { return m_messages.isEmpty(); }

private:
    friend class ScriptedDialogsService;
    Dialogs::Button record(const Message &m);
    QList<Message> m_messages;
    QQueue<Dialogs::Button> m_answers;
};

} // namespace orvex::test
