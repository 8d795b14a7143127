/*
 * Exercises the DataSet, which loads a query's rows into a cache, edits them there and writes each
 * post or delete to its update table. The fixture joins a second table and installs two triggers:
 * one fills USUARIO, the other logs the writing statements that statements() counts. Tests change
 * rows through db to play another user, then check both the cached row and the stored one.
 * Provider flags, set after open(), decide which columns are written and which locate the row. The
 * last tests build datasets without SQL and use the cache alone.
 */
#include "DataTestSupport.h"
#include "data/DataSet.h"
#include "data/DataSetError.h"
#include "data/DatabaseError.h"
#include "data/DisplayFormat.h"
#include "data/Query.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvex::data;

namespace orvex::test {

class DataSetTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        // PostgreSQL checks NOT NULL after BEFORE triggers, so an INSERT may omit usuario and
        // still succeed. The statement trigger logs one row however many rows a statement touches,
        // even none. The seed INSERT is logged too, hence the final DELETE, which makes
        // statements() start at 0.
        db.exec(QStringLiteral(R"SQL(
            CREATE TABLE orvex_ven.teste_ds (
              id numeric(10) NOT NULL,
              sub numeric(4) NOT NULL,
              nome varchar(60) NOT NULL,
              valor numeric(12,2),
              qtde numeric(8),
              data timestamp(0),
              obs varchar(100),
              usuario varchar(30) NOT NULL,
              PRIMARY KEY (id, sub));
            CREATE TABLE orvex_ven.teste_ds_grupo (id numeric(10) PRIMARY KEY, descricao varchar(40));
            CREATE TABLE orvex_ven.teste_ds_log (op text);
            -- The user column is the server's business, as in the ERP's tables.
            CREATE FUNCTION orvex_ven.teste_ds_usuario() RETURNS trigger LANGUAGE plpgsql AS $$
              BEGIN NEW.usuario := coalesce(NEW.usuario, upper(session_user)); RETURN NEW; END $$;
            CREATE TRIGGER teste_ds_usuario BEFORE INSERT ON orvex_ven.teste_ds
              FOR EACH ROW EXECUTE FUNCTION orvex_ven.teste_ds_usuario();
            -- One log row per statement that writes the table.
            CREATE FUNCTION orvex_ven.teste_ds_conta() RETURNS trigger LANGUAGE plpgsql AS $$
              BEGIN INSERT INTO orvex_ven.teste_ds_log VALUES (TG_OP); RETURN NULL; END $$;
            CREATE TRIGGER teste_ds_conta AFTER INSERT OR UPDATE OR DELETE ON orvex_ven.teste_ds
              FOR EACH STATEMENT EXECUTE FUNCTION orvex_ven.teste_ds_conta();
            GRANT ALL ON orvex_ven.teste_ds, orvex_ven.teste_ds_grupo, orvex_ven.teste_ds_log TO orvex_user;
            INSERT INTO orvex_ven.teste_ds_grupo VALUES (1, 'Grupo um');
            INSERT INTO orvex_ven.teste_ds VALUES
              (1, 1, 'Alfa', 10.50, 2, '2024-03-05 10:00:00', 'primeira', 'OUTRO'),
              (1, 2, 'Beta', 20.25, 3, '2024-03-06 00:00:00', NULL, 'OUTRO'),
              (2, 1, 'Gama', NULL, 5, NULL, 'terceira', 'OUTRO');
            DELETE FROM orvex_ven.teste_ds_log;
        )SQL"));
        connection = openAppConnection(db);
        ds = std::make_unique<DataSet>(*connection);
        // Just id 1 has a group, so the LEFT JOIN is what keeps Gama in the result, with GRUPO
        // null. The ORDER BY fixes the positions the tests rely on: Alfa 0, Beta 1, Gama 2.
        ds->setSql(QStringLiteral(
            "SELECT d.*, g.descricao AS grupo FROM orvex_ven.teste_ds d"
            " LEFT JOIN orvex_ven.teste_ds_grupo g ON g.id = d.id ORDER BY d.id, d.sub"));
        ds->setUpdateTable(QStringLiteral("ORVEX_VEN.TESTE_DS"));
    }

    QString scalar(const QString &sql) const { return db.scalar(sql); }
    // The log row is written in the same transaction as the change it records, so a statement that
    // is rolled back is not counted.
    int statements() const { return scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.teste_ds_log")).toInt(); }
    // SetFlagKey leaves ID and SUB to locate the row and makes the other table columns merely
    // writable. Clearing GRUPO and USUARIO then keeps them out of the SQL and lifts the required
    // check on USUARIO, which fillNew() leaves empty and which would otherwise block the post.
    void openWithKey()
    {
        ds->open();
        SetFlagKey(*ds, {QStringLiteral("ID"), QStringLiteral("SUB")});
        SetFlagField(*ds, {QStringLiteral("GRUPO"), QStringLiteral("USUARIO")}, {});
    }
    // Needs a record in insert or edit state. Fields other than these three keep what they hold,
    // null in a new record unless a handler sets a default.
    void fillNew(double id, double sub, const QString &nome)
    {
        ds->field(QStringLiteral("ID")).setValue(id);
        ds->field(QStringLiteral("SUB")).setValue(sub);
        ds->field(QStringLiteral("NOME")).setValue(nome);
    }

    // The DataSet is built on this connection, so it is declared after it and destroyed before it.
    std::unique_ptr<Connection> connection;
    std::unique_ptr<DataSet> ds;
};

TEST_F(DataSetTest, FieldsFollowTheTypeMappingAndTheUpdateTable)
{
    ds->open();
    EXPECT_EQ(ds->recordCount(), 3);
    // The precision picks the type: four digits fit a short and eight fit an int, but ten can
    // exceed an int's 2,147,483,647, so ID becomes a double. The lower-case name also shows that
    // field lookup ignores case.
    EXPECT_EQ(ds->field(QStringLiteral("id")).dataType().id(), QMetaType::Double);
    EXPECT_EQ(ds->field(QStringLiteral("SUB")).dataType().id(), QMetaType::Short);
    EXPECT_EQ(ds->field(QStringLiteral("QTDE")).dataType().id(), QMetaType::Int);
    EXPECT_EQ(ds->field(QStringLiteral("DATA")).dataType().id(), QMetaType::QDateTime);
    EXPECT_EQ(ds->field(QStringLiteral("Nome")).name(), QStringLiteral("NOME"));
    EXPECT_TRUE(ds->field(QStringLiteral("NOME")).isRequired());
    EXPECT_FALSE(ds->field(QStringLiteral("OBS")).isRequired());
    EXPECT_TRUE(ds->field(QStringLiteral("OBS")).inUpdateTable());
    // GRUPO comes from the joined table, so it can be shown but has no column to be written to.
    EXPECT_FALSE(ds->field(QStringLiteral("GRUPO")).inUpdateTable());
    // Before any flag call a table column is both written and used to locate the row. SetFlagKey
    // takes Where away from the columns that are not keys.
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).providerFlags(), ProviderFlag::Update | ProviderFlag::Where);
    ds->last();
    EXPECT_TRUE(ds->field(QStringLiteral("VALOR")).isNull());
    // A null value still carries its field's type, so code that looks at the metatype gets Double
    // here and not an invalid variant.
    EXPECT_EQ(ds->field(QStringLiteral("VALOR")).value().metaType().id(), QMetaType::Double);
    EXPECT_THROW(ds->field(QStringLiteral("NAO_EXISTE")), DataSetError);
}

TEST_F(DataSetTest, SetFlagKeyWithTwoKeysLeavesBothInWhere)
{
    ds->open();
    SetFlagKey(*ds, {QStringLiteral("ID"), QStringLiteral("SUB")});
    const ProviderFlags all = ProviderFlag::Update | ProviderFlag::Where | ProviderFlag::Key;
    EXPECT_EQ(ds->field(QStringLiteral("ID")).providerFlags(), all);
    EXPECT_EQ(ds->field(QStringLiteral("SUB")).providerFlags(), all);
    // NOME is still written but no longer helps to find the row.
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).providerFlags(), ProviderFlags(ProviderFlag::Update));
    // Both keys locate the row: of the two rows with ID 1, only SUB 2 changes.
    ASSERT_TRUE(ds->locate({QStringLiteral("ID"), QStringLiteral("SUB")}, {1.0, 2}));
    ds->edit();
    ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("Beta alterado"));
    ds->post();
    // Alfa unchanged shows that SUB was in the WHERE as well as ID.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(nome, ',' ORDER BY sub) FROM orvex_ven.teste_ds WHERE id = 1")),
              QStringLiteral("Alfa,Beta alterado"));
}

TEST_F(DataSetTest, FieldWithoutFlagsIsNeitherWrittenNorUsedToLocateNorRequired)
{
    ds->open();
    SetFlagKey(*ds, {QStringLiteral("ID"), QStringLiteral("SUB")});
    // The reference is kept across append, cancel, post and the flag change, so the Field object
    // has to stay the same one throughout.
    Field &usuario = ds->field(QStringLiteral("USUARIO"));
    ASSERT_TRUE(usuario.isRequired());
    // While required, an empty user blocks the post.
    ds->append();
    fillNew(3, 1, QStringLiteral("Delta"));
    // The refusal is a DataSetError and not a DatabaseError: the required check runs in the
    // DataSet, and the server's trigger never gets the chance to fill the column.
    EXPECT_THROW(ds->post(), DataSetError);
    ds->cancel();

    SetFlagField(*ds, {QStringLiteral("USUARIO")}, {});
    EXPECT_FALSE(usuario.isRequired());
    ds->append();
    fillNew(3, 1, QStringLiteral("Delta"));
    ds->post(); // the server fills the column
    // fillNew() left USUARIO empty, so this value can only come from the trigger's
    // upper(session_user).
    EXPECT_EQ(scalar(QStringLiteral("SELECT usuario FROM orvex_ven.teste_ds WHERE id = 3")), QStringLiteral("TESTE"));

    // Another user changes the column; our edit still finds the row and
    // does not write the column.
    ds->first();
    // The cache still holds OUTRO for this row. Were USUARIO part of the WHERE, the UPDATE would
    // match nothing and the post would fail.
    db.exec(QStringLiteral("UPDATE orvex_ven.teste_ds SET usuario = 'MUDOU' WHERE id = 1 AND sub = 1"));
    ds->edit();
    // The cache accepts the value, but without the Update flag it stays out of the UPDATE, so
    // MUDOU survives on the server.
    usuario.setValue(QStringLiteral("NAO_GRAVA"));
    ds->field(QStringLiteral("OBS")).setValue(QStringLiteral("editada"));
    ds->post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT usuario || '/' || obs FROM orvex_ven.teste_ds WHERE id = 1 AND sub = 1")),
              QStringLiteral("MUDOU/editada"));
}

TEST_F(DataSetTest, EachPostAndDeleteWritesOneStatementAtOnce)
{
    openWithKey();
    ds->append();
    fillNew(5, 1, QStringLiteral("Novo"));
    ds->field(QStringLiteral("VALOR")).setValue(1234.56);
    ds->field(QStringLiteral("DATA")).setValue(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
    ds->post();
    // The log gains its row as soon as post() returns: nothing is queued for a later call.
    EXPECT_EQ(statements(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome || ' ' || valor || ' ' || data FROM orvex_ven.teste_ds WHERE id = 5")),
              QStringLiteral("Novo 1234.56 2024-03-05 08:09:10"));
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).asString(), QStringLiteral("Novo"));

    // Editing straight after the insert works because the posted record stays current and its new
    // key, 5 and 1, locates it in the UPDATE.
    ds->edit();
    ds->field(QStringLiteral("VALOR")).setValue(1.5);
    ds->post();
    EXPECT_EQ(statements(), 2);
    // The column is numeric(12,2), so the server prints 1.5 with two decimals.
    EXPECT_EQ(scalar(QStringLiteral("SELECT valor FROM orvex_ven.teste_ds WHERE id = 5")), QStringLiteral("1.50"));

    ds->deleteRecord();
    EXPECT_EQ(statements(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.teste_ds WHERE id = 5")), QStringLiteral("0"));
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST_F(DataSetTest, EditThatChangesNothingWritesNothing)
{
    openWithKey();
    ds->edit();
    // Alfa is what the field already holds, so the assignment is no change. The second edit
    // assigns nothing at all; neither may reach the server, since even an UPDATE that matched no
    // row would be logged.
    ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("Alfa"));
    ds->post();
    ds->edit();
    ds->post();
    EXPECT_EQ(statements(), 0);
}

TEST_F(DataSetTest, UpdateNamesOnlyTheChangedColumns)
{
    openWithKey();
    // The cached OBS is still "primeira". An UPDATE that named every column would write that back
    // over the other user's text.
    db.exec(QStringLiteral("UPDATE orvex_ven.teste_ds SET obs = 'de outro usuario' WHERE id = 1 AND sub = 1"));
    ds->edit();
    ds->field(QStringLiteral("VALOR")).setValue(99.9);
    ds->field(QStringLiteral("GRUPO")).setValue(QStringLiteral("coluna de junção")); // never written
    ds->post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT valor || '/' || obs FROM orvex_ven.teste_ds WHERE id = 1 AND sub = 1")),
              QStringLiteral("99.90/de outro usuario"));
}

TEST_F(DataSetTest, RowDeletedByAnotherUserIsReportedAndTheEditKept)
{
    openWithKey();
    // The row is gone from the server but still in the cache, so edit() succeeds and the loss
    // shows when post() matches no row.
    db.exec(QStringLiteral("DELETE FROM orvex_ven.teste_ds WHERE id = 1 AND sub = 1"));
    ds->edit();
    ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("Perdida?"));
    try {
        ds->post();
        FAIL() << "post succeeded";
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O registro foi alterado ou excluído por outro usuário."));
    }
    // The user's typing is kept after the failure, so it can be copied or cancelled rather than
    // lost.
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).asString(), QStringLiteral("Perdida?"));
    ds->cancel();

    // A delete that matches no row is reported in the same way, and the cached row stays: three
    // records here against two on the server.
    EXPECT_THROW(ds->deleteRecord(), DataSetError);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).asString(), QStringLiteral("Alfa"));
}

TEST_F(DataSetTest, WhereThatFindsSeveralRowsChangesNothing)
{
    ds->open();
    // With ID alone in the WHERE, the UPDATE would hit both Alfa and Beta. The post has to notice
    // the second row and leave neither changed, which the count of 0 below confirms.
    SetFlagKey(*ds, {QStringLiteral("ID")}); // not unique
    SetFlagField(*ds, {QStringLiteral("GRUPO"), QStringLiteral("USUARIO")}, {});
    ds->edit();
    ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("Todos?"));
    EXPECT_THROW(ds->post(), DataSetError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.teste_ds WHERE nome = 'Todos?'")), QStringLiteral("0"));
}

TEST_F(DataSetTest, BeforePostRefusalLeavesEditAndWritesNothing)
{
    openWithKey();
    // The handler runs before any SQL is sent, so its exception stops the post with the record
    // still modified.
    ds->setHandler(DataSet::Event::BeforePost, [](DataSet &) { throw DataSetError(QStringLiteral("recusado")); });
    ds->edit();
    ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("Recusada"));
    EXPECT_THROW(ds->post(), DataSetError);
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
    EXPECT_TRUE(ds->isModified());
    EXPECT_EQ(statements(), 0);
    // Since the implied post fails, the move is abandoned too, and recNo() stays 0.
    EXPECT_THROW(ds->next(), DataSetError) << "moving posts the modified record, which is refused again";
    EXPECT_EQ(ds->recNo(), 0);
}

TEST_F(DataSetTest, FailingPostInsideTransactionLeavesItUsable)
{
    openWithKey();
    // The transaction belongs to the caller, so the failing post must not end it or leave it
    // refusing statements; the corrected post and the commit depend on that.
    connection->begin();
    ds->append();
    // The key 1, 1 already belongs to Alfa, so the server refuses the INSERT.
    fillNew(1, 1, QStringLiteral("Repetida"));
    try {
        ds->post();
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
    }
    // Still being in insert state is what allows a correction of SUB alone, with the rest of the
    // record kept, before posting again.
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    ds->field(QStringLiteral("SUB")).setValue(9);
    ds->post();
    connection->commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM orvex_ven.teste_ds WHERE id = 1 AND sub = 9")), QStringLiteral("Repetida"));
}

TEST_F(DataSetTest, DeleteInRolledBackTransactionIsUndoneByCancelUpdates)
{
    openWithKey();
    ds->moveTo(1);
    {
        Transaction t(*connection);
        // Deleting Beta at position 1 moves Gama up into its place, so Gama is the current record
        // from here on.
        ds->deleteRecord();
        EXPECT_EQ(ds->recordCount(), 2);
    } // rolled back
    // The rollback brought the row back on the server, but the cache does not learn of it by
    // itself. cancelUpdates() restores the deleted record, and the cursor follows Gama from
    // position 1 to 2.
    ds->cancelUpdates();
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.teste_ds")), QStringLiteral("3"));
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).asString(), QStringLiteral("Gama")) << "still on the row it was on";
}

TEST_F(DataSetTest, RefreshKeepsTheCurrentRowByKey)
{
    openWithKey();
    ds->moveTo(2);
    // Id 0 sorts first, so Gama moves from position 2 to 3. Keeping the old position after the
    // refresh would land on Beta.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.teste_ds VALUES (0, 1, 'Antes', NULL, NULL, NULL, NULL, 'X')"));
    ds->refresh();
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).asString(), QStringLiteral("Gama"));
}

TEST_F(DataSetTest, EmptyTextIsStoredAsNull)
{
    openWithKey();
    ds->edit();
    ds->field(QStringLiteral("OBS")).setValue(QString(QLatin1String("")));
    // The field is already null in the cache, before the post sends anything.
    EXPECT_TRUE(ds->field(QStringLiteral("OBS")).isNull());
    ds->post();
    // PostgreSQL prints a true boolean as "t".
    EXPECT_EQ(scalar(QStringLiteral("SELECT obs IS NULL FROM orvex_ven.teste_ds WHERE id = 1 AND sub = 1")), QStringLiteral("t"));
}

TEST_F(DataSetTest, HostileTextsAreStoredAndFilteredLiterally)
{
    openWithKey();
    // Placed straight into SQL, the quote would end the literal and the DELETE would empty the
    // table. The comment marks and :ID would upset a parser that looks for placeholders inside
    // texts.
    const QString hostile = QStringLiteral("O'Reilly'; DELETE FROM orvex_ven.teste_ds; -- /* :ID */");
    ds->append();
    fillNew(7, 1, hostile);
    ds->post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT nome FROM orvex_ven.teste_ds WHERE id = 7")), hostile);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.teste_ds")), QStringLiteral("4"));
    // In a filter a quote inside a text is doubled, as in SQL. The copy is needed because
    // replace() changes the string it is called on, and hostile is const.
    ds->setFilter(QStringLiteral("NOME = '%1'").arg(QString(hostile).replace(u'\'', QStringLiteral("''"))));
    ds->setFiltered(true);
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInteger(), 7);
    ds->refresh();
    EXPECT_EQ(ds->recordCount(), 1) << "the text read back from the server matches as well";
}

TEST_F(DataSetTest, RequiredAndConversionErrorsNameTheField)
{
    openWithKey();
    ds->field(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome do cliente"));
    // NOME is left empty on purpose. The message names it by its display label; USUARIO is empty
    // as well but is no longer required, so it is not the one reported.
    ds->append();
    ds->field(QStringLiteral("ID")).setValue(8);
    ds->field(QStringLiteral("SUB")).setValue(1);
    try {
        ds->post();
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O campo 'Nome do cliente' deve ser preenchido."));
    }
    // Refused in turn: text that is no number, a day that February lacks, a number beyond the four
    // digits of SUB, and digits followed by a stray letter. The failed post left the record in
    // insert state, which is what lets these assignments be tried.
    struct Case { const char *field; QVariant value; };
    const Case cases[] = {{"VALOR", QStringLiteral("abc")},
                          {"DATA", QStringLiteral("31/02/2024")},
                          {"SUB", 123456},
                          {"QTDE", QStringLiteral("1,5x")}};
    for (const Case &c : cases) {
        try {
            ds->field(QString::fromLatin1(c.field)).setValue(c.value);
            ADD_FAILURE() << c.field << " accepted " << c.value.toString().toStdString();
        } catch (const DataSetError &e) {
            // These fields have no label of their own, so the message shows the field name.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.field))) << e.what();
        }
    }
    // Values that do convert.
    ds->field(QStringLiteral("VALOR")).setValue(QStringLiteral("1.234,56"));
    // Typed numbers use a point for thousands and a comma for decimals.
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("VALOR")).asDouble(), 1234.56);
    ds->field(QStringLiteral("DATA")).setValue(QStringLiteral("05/03/2024"));
    // Typed dates put the day first, and a missing time means midnight.
    EXPECT_EQ(ds->field(QStringLiteral("DATA")).asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ds->field(QStringLiteral("QTDE")).setValue(2.5);
    // A half is rounded up, from 2.5 to 3; truncation, or rounding to the even neighbour, would
    // give 2.
    EXPECT_EQ(ds->field(QStringLiteral("QTDE")).asInteger(), 3);
    EXPECT_EQ(ds->field(QStringLiteral("OBS")).asDouble(), 0) << "a null reads as 0";
    ds->field(QStringLiteral("OBS")).setValue(QStringLiteral("texto"));
    // A null may read as zero, but a text that is not a number must raise an error rather than
    // pass for 0.
    EXPECT_THROW(ds->field(QStringLiteral("OBS")).asDouble(), DataSetError);
}

TEST_F(DataSetTest, HandlersRunInOrderAndCanRefuse)
{
    openWithKey();
    QStringList seen;
    using E = DataSet::Event;
    // The first element names std::pair and the others take their type from it. The list is not in
    // firing order, so the order checked below comes from the DataSet.
    for (auto [event, name] : {std::pair{E::BeforeInsert, "BeforeInsert"}, {E::NewRecord, "NewRecord"},
                               {E::AfterInsert, "AfterInsert"}, {E::BeforePost, "BeforePost"},
                               {E::AfterPost, "AfterPost"}, {E::BeforeCancel, "BeforeCancel"},
                               {E::AfterCancel, "AfterCancel"}, {E::BeforeDelete, "BeforeDelete"},
                               {E::AfterDelete, "AfterDelete"}, {E::BeforeEdit, "BeforeEdit"},
                               {E::AfterEdit, "AfterEdit"}})
        ds->setHandler(event, [&seen, name = QString::fromLatin1(name)](DataSet &) { seen.append(name); });
    // An event holds one handler, so this replaces the one set by the loop and has to record the
    // name itself. It also gives SUB a default, for the isModified() check after append().
    ds->setHandler(E::NewRecord, [&](DataSet &d) {
        seen.append(QStringLiteral("NewRecord"));
        d.field(QStringLiteral("SUB")).setValue(1);
    });
    ds->append();
    EXPECT_FALSE(ds->isModified()) << "defaults of the new record alone do not ask for a post";
    fillNew(9, 1, QStringLiteral("Com eventos"));
    ds->post();
    ds->edit();
    ds->cancel();
    ds->deleteRecord();
    EXPECT_EQ(seen.join(u','), QStringLiteral("BeforeInsert,NewRecord,AfterInsert,BeforePost,AfterPost,"
                                              "BeforeEdit,AfterEdit,BeforeCancel,AfterCancel,BeforeDelete,AfterDelete"));

    // An exception in BeforeDelete stops the delete: the three records stay, and the log still
    // holds just the earlier insert and delete.
    ds->setHandler(E::BeforeDelete, [](DataSet &) { throw DataSetError(QStringLiteral("não")); });
    EXPECT_THROW(ds->deleteRecord(), DataSetError);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(statements(), 2);

    // A field's validation refuses a value and the old one stays.
    ds->field(QStringLiteral("QTDE")).setOnValidate([](Field &f) {
        // The validator reads the proposed value through the field itself, so when it throws, the
        // DataSet has to put the old value back.
        if (f.asInteger() < 0)
            throw DataSetError(QStringLiteral("Quantidade negativa"));
    });
    int changes = 0;
    ds->field(QStringLiteral("QTDE")).setOnChange([&](Field &) { ++changes; });
    ds->first();
    ds->edit();
    EXPECT_THROW(ds->field(QStringLiteral("QTDE")).setValue(-1), DataSetError);
    // The 2 is Alfa's quantity from the seed row.
    EXPECT_EQ(ds->field(QStringLiteral("QTDE")).asInteger(), 2);
    ds->field(QStringLiteral("QTDE")).setValue(4);
    // The refused -1 did not count as a change: validation comes before OnChange.
    EXPECT_EQ(changes, 1);
    ds->cancel();
}

TEST_F(DataSetTest, CalculatedFieldsFollowTheirRecord)
{
    // Added before open(), and the reference is still used after it, so opening must keep this
    // Field when it creates those of the query.
    Field &total = ds->addCalculatedField(QStringLiteral("TOTAL"), QMetaType::fromType<double>());
    ds->setHandler(DataSet::Event::CalcFields, [](DataSet &d) {
        // A null VALOR reads as 0, so Gama's total is 0 * 5 = 0 rather than an error.
        d.field(QStringLiteral("TOTAL")).setValue(d.field(QStringLiteral("VALOR")).asDouble()
                                                  * d.field(QStringLiteral("QTDE")).asDouble());
    });
    openWithKey();
    // Alfa gives 10.50 * 2 = 21 and Beta 20.25 * 3 = 60.75; valueAt() reads Beta's total with the
    // cursor still on Alfa.
    EXPECT_DOUBLE_EQ(total.asDouble(), 21.0);
    EXPECT_DOUBLE_EQ(ds->valueAt(1, total.index()).toDouble(), 60.75);
    // openWithKey() makes ordinary columns writable, but a calculated one must stay without flags,
    // since no table column stands behind it.
    EXPECT_TRUE(total.providerFlags() == ProviderFlags());
    ds->edit();
    ds->field(QStringLiteral("QTDE")).setValue(4);
    // The total is recalculated as soon as QTDE changes, 10.50 * 4 = 42, without waiting for the
    // post.
    EXPECT_DOUBLE_EQ(total.asDouble(), 42.0);
    ds->post();
    EXPECT_DOUBLE_EQ(total.asDouble(), 42.0);
    EXPECT_DOUBLE_EQ(ds->sum(QStringLiteral("TOTAL")), 42.0 + 60.75);
    // A calculated field takes values while CalcFields runs; an assignment from elsewhere is
    // refused.
    EXPECT_THROW(total.setValue(1.0), DataSetError);
}

TEST_F(DataSetTest, CursorLocateAndBookmarks)
{
    openWithKey();
    int scrolls = 0;
    ds->setHandler(DataSet::Event::AfterScroll, [&](DataSet &) { ++scrolls; });
    QStringList names;
    for (ds->first(); !ds->eof(); ds->next())
        names.append(ds->field(QStringLiteral("NOME")).asString());
    EXPECT_EQ(names.join(u','), QStringLiteral("Alfa,Beta,Gama"));
    // first() finds the cursor already on row 0 and the last next() just sets eof(), so the two
    // real moves are counted.
    EXPECT_EQ(scrolls, 2);
    ds->last();
    EXPECT_TRUE(ds->eof());
    ds->prior();
    EXPECT_EQ(ds->recNo(), 1);
    const DataSet::Bookmark mark = ds->bookmark();
    EXPECT_TRUE(ds->locate(QStringLiteral("NOME"), QStringLiteral("gama"), DataSet::LocateOption::CaseInsensitive));
    EXPECT_EQ(ds->recNo(), 2);
    // Without an option the comparison respects case, so "gama" does not find Gama.
    EXPECT_FALSE(ds->locate(QStringLiteral("NOME"), QStringLiteral("gama")));
    // PartialKey accepts a match on the beginning of the text.
    EXPECT_TRUE(ds->locate(QStringLiteral("NOME"), QStringLiteral("Ga"), DataSet::LocateOption::PartialKey));
    // An empty variant looks for a null cell, which VALOR has only in Gama.
    EXPECT_TRUE(ds->locate(QStringLiteral("VALOR"), QVariant()));
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_TRUE(ds->gotoBookmark(mark));
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).asString(), QStringLiteral("Beta"));
    EXPECT_EQ(ds->lookup({QStringLiteral("ID"), QStringLiteral("SUB")}, {2, 1}, QStringLiteral("OBS")).toString(),
              QStringLiteral("terceira"));
    // lookup() reads another record's field without moving the cursor.
    EXPECT_EQ(ds->recNo(), 1);
}

// Locate and lookup compare the stored cells, and a locate repeated on one
// field reads an index built once: both must find the first visible row a
// plain scan finds, through filters, sorts, posts, inserts and deletes.
TEST_F(DataSetTest, RepeatedLocateFindsWhatAScanFinds)
{
    // Adds ids 11 to 50 with few distinct values, N0 to N3 for NOME, 0, 1.5 and 3 for VALOR, so
    // that most searches have several candidates and finding the first one matters.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_ven.teste_ds SELECT 10 + g, 1, 'N' || (g % 4), (g % 3) * 1.5, g % 5,"
        " timestamp '2024-03-01' + (g % 3) * interval '1 day', NULL, 'OUTRO' FROM generate_series(1, 40) g"));
    openWithKey();
    struct Case {
        const char *field;
        QVariant wanted;
        QVariant same; // the value a matching row holds, null for a null
    };
    // This is local midnight. The case that passes the same instant in UTC must find the same
    // rows.
    const QDateTime dia2(QDate(2024, 3, 2), QTime(0, 0));
    const std::vector<Case> cases = {
        {"NOME", QStringLiteral("N1"), QStringLiteral("N1")},
        {"NOME", QStringLiteral("N3"), QStringLiteral("N3")},
        {"NOME", QStringLiteral("zz"), QStringLiteral("zz")},
        {"VALOR", 1.5, 1.5},
        {"VALOR", QStringLiteral("3,0"), 3.0},
        {"VALOR", QVariant(), QVariant()},
        {"QTDE", 4, 4.0},
        {"DATA", dia2, dia2},
        {"DATA", QStringLiteral("03/03/2024"), QDateTime(QDate(2024, 3, 3), QTime(0, 0))},
        {"DATA", dia2.toUTC(), dia2},
    };
    // The plain reference search: it walks the visible rows in view order and returns the first
    // match or -1. A null cell matches a null and nothing else; the remaining cells are compared
    // by the type of the expected value.
    auto scan = [&](const Case &c) {
        const int f = ds->field(QString::fromLatin1(c.field)).index();
        for (int v = 0; v < ds->recordCount(); ++v) {
            const QVariant x = ds->valueAt(v, f);
            if (c.same.isNull() ? x.isNull()
                : x.isNull() ? false
                : c.same.metaType().id() == QMetaType::QString ? x.toString() == c.same.toString()
                : c.same.metaType().id() == QMetaType::QDateTime ? x.toDateTime() == c.same.toDateTime()
                : x.toDouble() == c.same.toDouble())
                return v;
        }
        return -1;
    };
    auto check = [&](const char *stage) {
        for (const Case &c : cases) {
            const int expected = scan(c);
            for (int round = 0; round < 3; ++round) { // the second builds the index, the third reads it
                // Starting from row 0 gives each round the same position, so a failed locate can
                // be checked for leaving the cursor there.
                ds->first();
                EXPECT_EQ(ds->locate(QString::fromLatin1(c.field), c.wanted), expected >= 0)
                    << stage << " " << c.field << " " << c.wanted.toString().toStdString();
                EXPECT_EQ(ds->recNo(), expected >= 0 ? expected : 0) << stage << " " << c.field;
            }
            if (expected >= 0) {
                // An empty variant could not be told from a missing row, so lookup() is compared
                // only where the scan found one.
                EXPECT_EQ(ds->lookup({QString::fromLatin1(c.field)}, {c.wanted}, QStringLiteral("ID")),
                          ds->valueAt(expected, ds->field(QStringLiteral("ID")).index()))
                    << stage << " " << c.field;
            }
        }
    };
    check("aberto");
    // Hides rows, so an index made over the earlier view must not return a hidden record or an old
    // position.
    ds->setFilter(QStringLiteral("QTDE > 1"));
    ds->setFiltered(true);
    check("filtrado");
    ds->setSortOrder({{QStringLiteral("NOME"), Qt::DescendingOrder}});
    check("ordenado");
    // Id 32 comes from g = 22: N2, 1.5 and quantity 2, so it is visible under the filter. The edit
    // moves it to other values in two searched fields and makes "zz" findable for the first time.
    ASSERT_TRUE(ds->locate({QStringLiteral("ID"), QStringLiteral("SUB")}, {32, 1}));
    ds->edit();
    ds->field(QStringLiteral("NOME")).setValue(QStringLiteral("zz"));
    ds->field(QStringLiteral("VALOR")).setValue(3.0);
    ds->post();
    check("alterado");
    ds->append();
    fillNew(99, 1, QStringLiteral("N1"));
    // A quantity of 4 keeps the new record inside the filter after its post, and its empty VALOR
    // adds a candidate to the search for null.
    ds->field(QStringLiteral("QTDE")).setValue(4);
    ds->field(QStringLiteral("DATA")).setValue(dia2);
    ds->post();
    check("incluido");
    // Removes the very row that the N3 search returns, so the next check has to arrive at a later
    // one.
    ASSERT_TRUE(ds->locate(QStringLiteral("NOME"), QStringLiteral("N3")));
    ds->deleteRecord();
    check("excluido");
    // The hidden rows return, and the index must take them into account again.
    ds->setFiltered(false);
    check("sem filtro");
}

TEST_F(DataSetTest, SortFilterAndFooterAggregates)
{
    openWithKey();
    const int nome = ds->field(QStringLiteral("NOME")).index();
    ds->setSortOrder({{QStringLiteral("QTDE"), Qt::DescendingOrder}});
    // Quantities 5, 3 and 2 put Gama first, then Beta and Alfa.
    EXPECT_EQ(ds->displayTextAt(0, nome), QStringLiteral("Gama"));
    EXPECT_EQ(ds->field(QStringLiteral("NOME")).asString(), QStringLiteral("Alfa")) << "the cursor stays on its row";
    // Stable, and from the statement's order whatever the previous sort.
    ds->setSortOrder({{QStringLiteral("ID"), Qt::AscendingOrder}});
    QStringList names;
    for (int r = 0; r < ds->recordCount(); ++r)
        names.append(ds->displayTextAt(r, ds->field(QStringLiteral("NOME")).index()));
    // Alfa and Beta tie on ID 1. Sorting the previous view, Gama, Beta, Alfa, would have put Beta
    // ahead of Alfa.
    EXPECT_EQ(names.join(u','), QStringLiteral("Alfa,Beta,Gama"));

    EXPECT_DOUBLE_EQ(ds->sum(QStringLiteral("VALOR")), 30.75);
    EXPECT_EQ(ds->count(QStringLiteral("VALOR")), 2);
    // Gama's null is left out of both the sum and the count: 30.75 / 2, not 30.75 / 3.
    EXPECT_DOUBLE_EQ(ds->average(QStringLiteral("VALOR")), 15.375);
    ds->setFilter(QStringLiteral("QTDE >= 3"));
    ds->setFiltered(true);
    // Beta and Gama pass the filter. Without a field name count() gives the rows, Gama's null
    // VALOR included, and the aggregates cover the visible rows.
    EXPECT_EQ(ds->count(), 2);
    EXPECT_DOUBLE_EQ(ds->sum(QStringLiteral("VALOR")), 20.25);

    // A posted row that leaves the filter leaves the view; an inserted one
    // shows while it is being inserted.
    ds->first();
    ds->edit();
    // The current row is Beta, and 1 no longer satisfies QTDE >= 3.
    ds->field(QStringLiteral("QTDE")).setValue(1);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 1);
    ds->append();
    // The new record has no quantity yet, so the filter alone would hide it from the user filling
    // it in.
    EXPECT_EQ(ds->recordCount(), 2);
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 1);
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST_F(DataSetTest, MalformedFilterIsRefusedWithItsPositionAndTheOldOneStays)
{
    openWithKey();
    ds->setFilter(QStringLiteral("ID = 1"));
    ds->setFiltered(true);
    ASSERT_EQ(ds->recordCount(), 2);
    try {
        ds->setFilter(QStringLiteral("ID = 1 AND (NOME = 'x'"));
        FAIL();
    } catch (const DataSetError &e) {
        // The text has 22 characters, so 23, counted from 1, is the place just past the end where
        // the closing parenthesis is missing.
        EXPECT_EQ(e.position(), 23);
        EXPECT_TRUE(e.message().contains(QStringLiteral("23")));
    }
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->filter(), QStringLiteral("ID = 1"));
    ds->setFiltered(false);
    // With filtering off the text is stored unparsed, so the unknown field goes unnoticed until
    // the filter is switched on.
    ds->setFilter(QStringLiteral("SEM_CAMPO = 1"));
    EXPECT_THROW(ds->setFiltered(true), DataSetError) << "switching on parses";
    // The refused switch leaves filtering off, so the dataset is not left active with an unusable
    // filter.
    EXPECT_FALSE(ds->isFiltered());
}

TEST_F(DataSetTest, DisabledControlsSendOneResetAtTheEnd)
{
    openWithKey();
    QSignalSpy resets(ds.get(), &DataSet::rowsReset);
    QSignalSpy current(ds.get(), &DataSet::currentChanged);
    QSignalSpy changed(ds.get(), &DataSet::rowChanged);
    ds->disableControls();
    // The calls nest, so the first enableControls() below must still send nothing.
    ds->disableControls();
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        ds->field(QStringLiteral("OBS")).setValue(QStringLiteral("lote"));
        ds->post();
    }
    ds->enableControls();
    EXPECT_EQ(resets.count() + current.count() + changed.count(), 0);
    ds->enableControls();
    EXPECT_EQ(resets.count(), 1);
    // The single reset stands in for the three posted rows; sending their separate signals
    // afterwards would repaint them twice.
    EXPECT_EQ(changed.count(), 0);
    // The silence concerns signals alone: the three posts were written as usual.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.teste_ds WHERE obs = 'lote'")), QStringLiteral("3"));
}

TEST_F(DataSetTest, DatasetWithoutUpdateTableChangesOnlyTheCache)
{
    DataSet memory(*connection);
    memory.addField(QStringLiteral("CODIGO"), QMetaType::fromType<double>());
    memory.addField(QStringLiteral("TEXTO"), QMetaType::fromType<QString>());
    // Opens an empty dataset from the fields added above, with no SQL statement, so the fields
    // have to come first.
    memory.createDataSet();
    for (int i = 1; i <= 3; ++i) {
        memory.append();
        memory.field(QStringLiteral("CODIGO")).setValue(i);
        memory.field(QStringLiteral("TEXTO")).setValue(QStringLiteral("t%1").arg(i));
        memory.post();
    }
    EXPECT_EQ(memory.recordCount(), 3);
    memory.setFilter(QStringLiteral("CODIGO > 1 AND TEXTO LIKE 't%'"));
    memory.setFiltered(true);
    EXPECT_EQ(memory.recordCount(), 2);
    // Codes 2 and 3 pass the filter, which gives 2 + 3 = 5.
    EXPECT_DOUBLE_EQ(memory.sum(QStringLiteral("CODIGO")), 5);
}

TEST_F(DataSetTest, ObserversOfAFilterResetReadTheNewCurrentRow)
{
    DataSet memory(*connection);
    memory.addField(QStringLiteral("CODIGO"), QMetaType::fromType<double>());
    memory.createDataSet();
    for (int i = 1; i <= 3; ++i) {
        memory.append();
        memory.field(QStringLiteral("CODIGO")).setValue(i);
        memory.post();
    }
    // On the last row, a filter leaves one row: a control that shows the
    // current value on the reset must see that row, not the old position.
    QList<int> posicoes;
    // The slot runs during the reset, so the cursor must be settled before the signal goes out.
    // setFilter() sends no reset while filtering is off, so the two setFiltered() calls give two
    // entries.
    QObject::connect(&memory, &DataSet::rowsReset, [&] {
        posicoes << memory.recNo();
        if (memory.recNo() >= 0 && memory.recNo() < memory.recordCount()) {
            EXPECT_DOUBLE_EQ(memory.field(QStringLiteral("CODIGO")).asDouble(), 1);
        }
    });
    memory.setFilter(QStringLiteral("CODIGO = 1"));
    memory.setFiltered(true);
    memory.setFiltered(false);
    // Filtering drops the current record, code 3, and the cursor lands on code 1 at position 0.
    // Switching the filter off keeps that record, which is position 0 again.
    EXPECT_EQ(posicoes, (QList<int>{0, 0}));
}

TEST_F(DataSetTest, FooterSumsAddTheDecimalsShown)
{
    DataSet memory(*connection);
    memory.addField(QStringLiteral("PRECO"), QMetaType::fromType<double>());
    memory.createDataSet();
    // In decimals these add up to exactly 5.985, a tie at the second place, so the slightest
    // binary error changes the rounded text.
    for (double preco : {2.915, 1.207, 1.863}) {
        memory.append();
        memory.field(QStringLiteral("PRECO")).setValue(preco);
        memory.post();
    }
    // An exact comparison on purpose: a tolerance would accept the plain double sum that the last
    // check shows rounding to 5,98.
    EXPECT_EQ(memory.sum(QStringLiteral("PRECO")), 5.985);
    EXPECT_EQ(DisplayFormat::formatNumber(memory.sum(QStringLiteral("PRECO")), QStringLiteral(",0.00")),
              QStringLiteral("5,99"));
    // The average divides the decimal sum, so it agrees with the total shown.
    EXPECT_EQ(memory.average(QStringLiteral("PRECO")), 5.985 / 3);
    double dobrada = 0;
    for (double preco : {2.915, 1.207, 1.863})
        dobrada += preco;
    EXPECT_EQ(DisplayFormat::formatNumber(dobrada, QStringLiteral(",0.00")), QStringLiteral("5,98")); // what doubles give
}

} // namespace orvex::test
