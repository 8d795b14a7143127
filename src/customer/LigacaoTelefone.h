#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>

class QAction;

namespace orvex {
class DBBandedGrid;
}

namespace orvex::customer {

// Opens an address with the desktop's handler (a tel: address goes to the
// softphone or phone app). The handler is replaceable: tests record the
// address instead; an empty one puts QDesktopServices::openUrl back.
using AbridorUrl = std::function<bool(const QUrl &)>;
void setAbridorUrl(AbridorUrl abridor);
bool abreUrl(const QUrl &url);
// The warning when the handler refuses a tel: address; %1 is the number.
extern const QString MensagemSemDiscador;

// "Ligar" on the rows of a grid: a pop-up menu entry over the phone columns
// and Ctrl+L on the current row. `endereco` gives the tel: address of a
// dataset row (see sales::enderecoTelefone); an empty one offers nothing.
// Over other columns the grid's pop-up menu request passes on unchanged.
class OfertaLigacao : public QObject {
    Q_OBJECT
public:
    using Endereco = std::function<QString(int dataSetRow)>;
    OfertaLigacao(DBBandedGrid *grid, const QStringList &colunasTelefone, Endereco endereco);

    // The address Ctrl+L would dial now ("" when none).
    QString enderecoAtual() const;
    // Dials the current row's phone; false when it has none, or (after
    // MensagemSemDiscador) when no program took the address.
    bool ligaAtual();

    QAction *acaoLigar() const { return m_ligar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<DBBandedGrid> m_grid;
    QStringList m_colunas;
    Endereco m_endereco;
    QAction *m_ligar;
};

} // namespace orvex::customer
