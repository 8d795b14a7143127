#pragma once

#include <QDate>
#include <QFrame>

class QLabel;

namespace orvex::desk {

// One day of the desk's week strip: weekday caption, date and count. Black
// with white captions normally, blue with light-yellow captions while it is
// the selected day; raised while the mouse is over it, lowered while pressed.
class PainelDia : public QFrame {
    Q_OBJECT
public:
    PainelDia(int diaSemana, const QString &nomeDia, QWidget *parent = nullptr);

    int diaSemana() const { return m_diaSemana; }
    QDate data() const { return m_data; }
    void setData(const QDate &data);
    int contagem() const { return m_contagem; }
    void setContagem(int contagem);
    bool selecionado() const { return m_selecionado; }
    void setSelecionado(bool selecionado);
    // Only the bevel back to flat (a click on the day already selected).
    void restauraBorda();

    QLabel *lblDia;
    QLabel *lblData;
    QLabel *lblContagem;

Q_SIGNALS:
    void clicado(orvex::desk::PainelDia *painel);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void aplicaCores();

    int m_diaSemana;
    QDate m_data;
    int m_contagem = 0;
    bool m_selecionado = false;
};

} // namespace orvex::desk
