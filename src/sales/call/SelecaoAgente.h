#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace orvex::data {
class DataSet;
}

namespace orvex::sales {

// Which of the client's agents takes a call (or an occurrence, or a
// schedule). The candidates are the client's current agents whose entity is
// active, by priority: the login's own agents, the agent of the client's last
// purchase, the rest. No candidate: nobody, with a warning; one: taken
// without asking; several: the agent is asked through `perguntaAgente`.
class SelecaoAgente {
public:
    // The list the choice is made on (the window shows it); it gets
    // SqlSelecionaAgente here.
    explicit SelecaoAgente(data::DataSet &candidatos);

    // Shows the candidates (the list open, on its first row) with
    // `preselecionado` selected; returns the key chosen, null when the agent
    // cancelled. Needed only when there are several candidates.
    std::function<QVariant(data::DataSet &candidatos, const QVariant &preselecionado)> perguntaAgente;

    enum class Resultado {
        SemAgente,  // no candidate: agent 0, the warning shown
        Escolhido,  // one candidate, or the one the agent chose
        Cancelado,  // the agent cancelled, or chose a key that is not a candidate
    };
    struct Escolha {
        Resultado resultado = Resultado::Cancelado;
        double codigoRepresentante = 0;
        QString nomeRepresentante;
        bool cancelado() const { return resultado != Resultado::Escolhido; }
    };

    // Reopens the candidates for the client and decides. Escolhido leaves the
    // list on the chosen row. Several candidates without `perguntaAgente`:
    // std::logic_error. Database errors propagate.
    Escolha seleciona(double codigoAgenteUltimaVenda, double codigoCliente);

    static const QString SqlSelecionaAgente;
    static const QString MensagemSemAgente;
    static const QString TituloSemAgente;
    static const QString CampoCodigo;   // CODIGO_REPRESENTANTE, the list's key
    static const QString CampoNome;     // NOME_FANTASIA, what the list shows

private:
    Escolha linhaAtual() const;

    data::DataSet &m_candidatos;
};

} // namespace orvex::sales
