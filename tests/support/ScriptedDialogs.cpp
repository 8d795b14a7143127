/*
 * Message boxes raised through Dialogs reach a small service that passes them to its owning
 * ScriptedDialogs, which stores each one and picks the button to return. A test queues answers
 * before the code under test asks and takes the messages afterwards. Whatever is left on either
 * side at destruction fails the test.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace orvex::test {

class ScriptedDialogsService : public Dialogs {
public:
    explicit ScriptedDialogsService(ScriptedDialogs &owner) : m_owner(owner) {}
    Button message(Kind kind, const QString &text, const QString &title, Buttons buttons, Button,
                   bool topmost) override
    {
        return m_owner.record({kind, text, title, buttons, topmost});
    }

private:
    ScriptedDialogs &m_owner;
};

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::install(std::make_unique<ScriptedDialogsService>(*this));
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Goes first, because the installed service holds a reference to this object.
    Dialogs::install(nullptr);
    for (const Message &m : m_messages)
        ADD_FAILURE() << "message box nobody checked: [" << m.title.toStdString() << "] " << m.text.toStdString();
    if (!m_answers.isEmpty())
        ADD_FAILURE() << m_answers.size() << " scripted answer(s) not used";
}

Dialogs::Button ScriptedDialogs::record(const Message &m)
{
    m_messages.append(m);
    // A box with Ok alone leaves the answer queue untouched; Ok plus Cancel uses one up.
    const bool oneButton = m.buttons == Dialogs::Buttons(Dialogs::Button::Ok);
    if (oneButton)
        return Dialogs::Button::Ok;
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected confirmation: " << m.text.toStdString();
        return m.buttons.testFlag(Dialogs::Button::Cancel) ? Dialogs::Button::Cancel : Dialogs::Button::No;
    }
    return m_answers.dequeue();
}

QList<ScriptedDialogs::Message> ScriptedDialogs::take()
{
    return std::exchange(m_messages, {});
}

QStringList ScriptedDialogs::takeTexts()
{
    QStringList texts;
    for (const Message &m : take())
        texts << m.text;
    return texts;
}

} // namespace orvex::test
