/*
 * Finds the calls an agent has to return now and hands out each schedule once per object. The
 * caller gets the agent from agenteDoUsuario and passes it to verifica, which remembers in
 * m_avisados what it has already returned.
 */
#include "sales/schedule/LembreteRetorno.h"

#include "data/Query.h"
#include "db/Database.h"

namespace orvex::sales {

// The window runs from midnight today to five minutes ahead: at 14:00 it holds an unattended 09:00
// and a 14:05, but not a 14:06 or yesterday's.
const QString LembreteRetorno::SqlRetornos = QStringLiteral(
    " SELECT /*PROG# 7513*/ a.id_agenda_callcenter, a.codigo_cliente,"
    " COALESCE(NULLIF(c.nome_fantazia, ''), c.razao_social) AS cliente, a.data_agenda"
    " FROM orvex_crm.agenda_callcenter a JOIN orvex_fin.cliente c ON c.codigo_cliente = a.codigo_cliente"
    " WHERE a.id_agente_vendas = :id_agente_vendas AND a.codigo_empresa = :codigo_empresa"
    " AND a.data_agenda >= date_trunc('day', orvex.sysdate())"
    " AND a.data_agenda <= orvex.sysdate() + interval '5 minutes'"
    " AND NOT EXISTS (SELECT 1 FROM orvex_crm.atendimento_callcenter h"
    " WHERE h.id_agenda_callcenter = a.id_agenda_callcenter)"
    " ORDER BY a.data_agenda, a.codigo_cliente");

namespace {
// The ordering makes the choice stable when a user matches several agents: the lowest code wins.
const QString SqlAgenteDoUsuario = QStringLiteral(
    " SELECT /*PROG# 7513*/ r.codigo_representante FROM orvex_fin.representante r"
    " JOIN orvex_rh.funcionario f ON f.id_entidade = r.id_entidade"
    " WHERE f.username = orvex.usuario() ORDER BY r.codigo_representante LIMIT 1");
} // namespace

double LembreteRetorno::agenteDoUsuario()
{
    data::Query q(db::connection(), SqlAgenteDoUsuario);
    q.exec();
    return q.rowCount() > 0 ? q.value(0, 0).toDouble() : 0;
}

QString LembreteRetorno::Lembrete::texto() const
{
    // Both values go in through one arg call, so a client name containing "%2" is not mistaken for
    // the placeholder of the time.
    return QStringLiteral("Retornar ligação: %1 às %2").arg(cliente, quando.toString(QStringLiteral("HH:mm")));
}

QList<LembreteRetorno::Lembrete> LembreteRetorno::verifica(double agente, double empresa)
{
    // Leaves before anything is marked, so reminders due during an open call are still returned by
    // a later check.
    if (agente == 0 || (chamadaAberta && chamadaAberta()))
        return {};
    data::Query q(db::connection(), SqlRetornos);
    q.bind(QStringLiteral("id_agente_vendas"), agente);
    q.bind(QStringLiteral("codigo_empresa"), empresa);
    q.exec();
    QList<Lembrete> novos;
    for (int i = 0; i < q.rowCount(); ++i) {
        Lembrete l;
        l.idAgenda = q.value(i, QStringLiteral("id_agenda_callcenter")).toDouble();
        if (m_avisados.contains(qint64(l.idAgenda)))
            continue;
        l.codigoCliente = q.value(i, QStringLiteral("codigo_cliente")).toDouble();
        l.cliente = q.value(i, QStringLiteral("cliente")).toString();
        l.quando = q.value(i, QStringLiteral("data_agenda")).toDateTime();
        m_avisados.insert(qint64(l.idAgenda));
        novos << l;
    }
    return novos;
}

} // namespace orvex::sales
