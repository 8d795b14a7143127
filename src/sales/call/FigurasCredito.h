#pragma once

#include <QList>
#include <QString>

namespace orvex::data {
class DataSet;
}

namespace orvex::sales {

class TDMTelemarketing;
struct LimiteCreditoExibido;

// The credit figures of the call screen and the dataset each one reads: the
// six figures of the "Limite de Crédito" panel, the four rows of the
// summary's client situation (a "Cliente" and a "Rede" column, only the side
// in use bound, the other at zero) and the summary's last block. The screen
// builds a label per figure from the lists and binds them to what
// exibicao() says for the order header's choice of side.
class FigurasCredito {
public:
    struct Figura {
        QString campo;     // the field read (and the suffix of the label's name)
        QString legenda;   // the caption beside the label
    };
    // "Limite Crédito", "Limite p/ Pedido", "Débito", "Pedidos a Faturar",
    // "Disponível", "Último Bloqueio".
    static const QList<Figura> &limite();
    // "Limite Crédito", "Débito", "Saldo", "Pedidos Pendentes".
    static const QList<Figura> &situacao();

    // Where a label reads `campo`; no dataset: the label shows Zero.
    struct Ligacao {
        data::DataSet *origem = nullptr;
        QString campo;
    };
    struct LinhaSituacao {
        Ligacao cliente;
        Ligacao rede;
    };
    struct Exibicao {
        QString tituloLimite;               // the caption of the limit panel
        QList<Ligacao> limite;              // one per limite(), in its order
        QList<LinhaSituacao> situacao;      // one per situacao(), in its order
    };
    // The limit panel reads the side's limits (financeiroExibido); the
    // situation reads the side's credit (CDS_Credito_Rede or
    // CDS_Credito_Cliente) and zeroes the other column.
    static Exibicao exibicao(TDMTelemarketing &dm, const LimiteCreditoExibido &limite);

    // The summary's last block: the client's own, whichever side the panels show.
    static Ligacao ultimoBloqueio(TDMTelemarketing &dm);

    static const QString Zero;   // "0,00"
};

} // namespace orvex::sales
