-- Sequences continue after the keys the demo used; the working tables of
-- the generator go (its functions, lists and the load's date stay in
-- orvex_demo); statistics for the planner.

DO $$
DECLARE
  s record;
  v_col text;
  v_max numeric;
BEGIN
  FOR s IN
    SELECT n.nspname AS esquema, c.relname AS sequencia, substr(c.relname, 4) AS tabela
      FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE c.relkind = 'S' AND n.nspname LIKE 'orvex%' AND c.relname LIKE 'sq\_%'
     ORDER BY 1, 2
  LOOP
    SELECT a.attname INTO v_col
      FROM pg_index i
      JOIN pg_class t ON t.oid = i.indrelid
      JOIN pg_namespace tn ON tn.oid = t.relnamespace
      JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = i.indkey[0]
     WHERE i.indisprimary AND i.indnatts = 1 AND tn.nspname = s.esquema AND t.relname = s.tabela;
    IF v_col IS NOT NULL THEN
      EXECUTE format('SELECT max(%I) FROM %I.%I', v_col, s.esquema, s.tabela) INTO v_max;
      IF v_max IS NOT NULL THEN
        PERFORM setval(format('%I.%I', s.esquema, s.sequencia), v_max::bigint, true);
      END IF;
    END IF;
  END LOOP;
END $$;

DROP TABLE orvex_demo.contato_id, orvex_demo.contato, orvex_demo.contato_cliente, orvex_demo.agenda_plano,
           orvex_demo.parcela, orvex_demo.pedido_valor, orvex_demo.item_demo, orvex_demo.pedido_demo,
           orvex_demo.pedido_plano, orvex_demo.preco, orvex_demo.preco_qtd, orvex_demo.ciclo, orvex_demo.semana,
           orvex_demo.cliente_endereco, orvex_demo.cliente_demo, orvex_demo.produto_demo, orvex_demo.cidade_sorteio;

ANALYZE;
