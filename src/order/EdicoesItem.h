#pragma once

#include "framework/DBEdit.h"
#include "framework/FieldLink.h"
#include "framework/Guard.h"
#include "data/DisplayFormat.h"
#include "data/Field.h"
#include "sales/order/DetalhesItemPedido.h"

#include <QFocusEvent>
#include <functional>

namespace orvex::order {

// A bound edit that tells the dialog when the agent enters and leaves it.
class EdicaoItem : public DBEdit {
public:
    using DBEdit::DBEdit;
    std::function<void()> aoEntrar;
    std::function<void()> aoSair;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        DBEdit::focusInEvent(event);
        if (aoEntrar && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
            guarded(aoEntrar);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        DBEdit::focusOutEvent(event);
        if (aoSair && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason
            && !isModified())
            guarded(aoSair);
    }
};

// A number of the item: shown with the dialog's own mask, a text that is
// no number counting as 0, and the text the agent typed kept for messages.
class NumeroItem : public EdicaoItem {
public:
    using EdicaoItem::EdicaoItem;

    void setMascara(const QString &mascara)
    {
        m_mascara = mascara;
        if (!hasFocus())
            readFromField();
    }
    const QString &mascara() const { return m_mascara; }
    // What the agent typed last, or what the edit shows when the value came
    // from elsewhere since.
    QString textoDigitado() const { return m_digitado.isNull() || isModified() ? text() : m_digitado; }

protected:
    void writeToField() override
    {
        data::Field *f = field();
        if (!f)
            return;
        link()->edit();
        m_digitado = text();
        m_escrevendo = true;
        try {
            f->setValue(sales::leNumeroDigitado(text()));
        } catch (...) {
            m_escrevendo = false;
            throw;
        }
        m_escrevendo = false;
    }
    void readFromField() override
    {
        if (!m_escrevendo)
            m_digitado = QString();
        DBEdit::readFromField();
        formata();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        EdicaoItem::focusOutEvent(event);
        if (!isModified())
            formata();
    }

private:
    void formata()
    {
        data::Field *f = field();
        if (hasFocus() || m_mascara.isEmpty() || !f || f->isNull())
            return;
        const QString texto = data::DisplayFormat::formatNumber(f->asDouble(), m_mascara);
        if (texto != text())
            setText(texto);
    }

    QString m_mascara;
    QString m_digitado;
    bool m_escrevendo = false;
};

} // namespace orvex::order
