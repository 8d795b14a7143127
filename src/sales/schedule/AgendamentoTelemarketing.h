#pragma once

#include "data/DataSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// The rules of one call schedule (ORVEX_CRM.AGENDA_CALLCENTER) being created
// or changed: the schedule dataset CDS_Agenda, the lists offered for contact
// and phone, the defaults of a new schedule, the date proposed for an
// occurrence type and the checks of a save. The editor window only binds
// its controls to CDS_Agenda and calls these.
//
// Every refusal shows a box "Atenção" with a warning icon, asks the window
// (focaCampo) to put the focus on the field at fault and throws EAbort, so
// the record stays in edit with what the agent typed.
class AgendamentoTelemarketing {
public:
    explicit AgendamentoTelemarketing(data::Connection &connection);

    // Q_Agenda -> Main_DSP -> CDS_Agenda; key ID_AGENDA_CALLCENTER, the four
    // joined or computed columns never written.
    data::DataSet CDS_Agenda;

    // Set by abre().
    double codigoCliente = 0;
    double codigoRepresentante = 0;
    QString nomeCliente;
    QString nomeRepresentante;

    // Puts the focus on the editor of a field (upper-case column name).
    std::function<void(const QString &campo)> focaCampo;

    // Opens the schedule `idAgenda`; 0 appends a new one with its defaults
    // (key from ORVEX_CRM.SQ_AGENDA_CALLCENTER, the session's company, the
    // agent, the client, both names, creation and schedule date = server time).
    void abre(const QString &nomeCliente, const QString &nomeRepresentante, double codigoRepresentante,
              double codigoCliente, double idAgenda);

    // Contacts known for the client: distinct, upper case, alphabetical.
    QStringList contatos() const;
    // Phones for the client: the schedule's own phone first, then the
    // client's entity phones as "(DDD)NUMERO" (DDI when there is no DDD), the
    // entity's and the client's phone and billing phone; distinct, upper case.
    QStringList telefones() const;

    // Leaving the occurrence type: writes the date the server proposes for
    // the type and client into DATA_AGENDA (the record is put in edit). No
    // type: nothing is proposed.
    void propoeData();

    // CDS_AgendaBeforePost.
    void validaGravacao(data::DataSet &agenda);

    // Whether the record is a schedule that was never saved.
    bool novo() const;
    // Closing the window: a changed existing schedule is saved (a refusal
    // throws EAbort and the window stays open); a new, never saved one and
    // an unchanged one are dropped.
    void gravaAoFechar();

    // The schedule a queue row opens: its own when no call attended it yet,
    // else 0 (a new one) - a call's schedule is history, not an open date.
    static double agendaParaAlterar(double idAgenda);
    // Whether the agent serves the client (the agent search button's list).
    static bool agenteDoCliente(double agente, double cliente);
    // Whether the type exists and asks for a schedule (the type search button's list).
    static bool tipoComAgendamento(double tipo);

    static const QString SqlAgenda;
    static const QString SqlAgentesCliente;   // the agent search button's statement
    static const QString SqlTiposOcorrencia;  // the type search button's statement
    static const QString Titulo;
    static const QString MensagemSemTipo;
    static const QString MensagemSemData;
    static const QString MensagemDataPassada;
    static const QString MensagemSemHorario;
    static const QString MensagemAgenteNaoEncontrado;
    static const QString MensagemTipoNaoEncontrado;

private:
    [[noreturn]] void recusa(const QString &mensagem, const QString &campo);
};

// The buying days of a client: the twelve columns COMPRA_SEG ... COMPRA_SAB
// ("1"/"0") and COMPRA_SEG_HORARIO ... COMPRA_SAB_HORARIO (time of day) of
// ORVEX_FIN.CLIENTE, opened in edit. A save writes only what was changed
// among those columns.
class DiaCompraCliente {
public:
    explicit DiaCompraCliente(data::Connection &connection);

    data::DataSet CDS_DiaCompra;
    bool alterado = false;

    // Opens the client's row and puts it in edit.
    void abre(double codigoCliente);
    // "&Gravar": applied at once; alterado = true.
    void grava();
    // "&Cancelar": the edits are dropped; alterado = false.
    void cancela();

    static const QString SqlDiaCompra;
    static const QStringList Dias;      // COMPRA_SEG ... COMPRA_SAB
    static const QStringList Horarios;  // COMPRA_SEG_HORARIO ... COMPRA_SAB_HORARIO
};

// The future, unattended schedules of a company, optionally only of the
// clients an agent serves.
class AgendamentosFuturos {
public:
    explicit AgendamentosFuturos(data::Connection &connection);

    data::DataSet CDS_Agentamentos;   // Q_Agentamentos

    // The agent the list is limited to: the queue row's agent with "Meus
    // Clientes" checked, else 0 (every agent).
    static double representante(bool meusClientes, double agenteDaLinha);

    // Opens the list for the company (0: every company) and agent (0: every
    // agent). No row: the information box, the dataset closed, false. With
    // "Meus Clientes" checked and no agent known (no queue row), nothing is
    // listed: agent 0 would mean every agent's schedules.
    bool abre(double empresa, bool meusClientes, double agenteDaLinha);

    static const QString SqlAgentamentos;
    static const QString MensagemVazio;
};

} // namespace orvex::sales
