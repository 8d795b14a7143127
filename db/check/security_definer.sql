-- Every SECURITY DEFINER function outside the system schemas, one row each,
-- with what is wrong with it (problema NULL when nothing is). Such a function
-- runs with its owner's rights whoever calls it, so:
--   * its search_path is set, starts with pg_catalog and ends with pg_temp
--     (a path without pg_temp searches the caller's temporary objects first);
--   * its owner is orvex_definer, never a superuser;
--   * PUBLIC may not execute it, except the role-password check, which logins
--     run before they hold the application role.
-- scripts/erpdb refuses a database where a row has a problem, and a test runs
-- it on a fresh one.
WITH definer AS (
  SELECT p.oid,
         n.nspname || '.' || p.proname || '(' || pg_catalog.pg_get_function_identity_arguments(p.oid) || ')' AS funcao,
         r.rolname AS dono,
         r.rolsuper AS dono_superusuario,
         (SELECT pg_catalog.substr(c, 13) FROM pg_catalog.unnest(p.proconfig) c WHERE c LIKE 'search\_path=%') AS caminho
    FROM pg_catalog.pg_proc p
    JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
    JOIN pg_catalog.pg_roles r ON r.oid = p.proowner
   WHERE p.prosecdef
     AND n.nspname NOT IN ('pg_catalog', 'information_schema')
), partes AS (
  SELECT d.*,
         pg_catalog.regexp_split_to_array(pg_catalog.replace(COALESCE(d.caminho, ''), '"', ''), '\s*,\s*') AS nomes
    FROM definer d
)
SELECT p.funcao, p.dono, p.caminho,
       CASE
         WHEN p.caminho IS NULL THEN 'no search_path set'
         WHEN pg_catalog.btrim(p.nomes[pg_catalog.array_upper(p.nomes, 1)]) <> 'pg_temp' THEN 'pg_temp is not last in search_path'
         WHEN pg_catalog.btrim(p.nomes[1]) <> 'pg_catalog' THEN 'pg_catalog is not first in search_path'
         WHEN p.dono_superusuario THEN 'owned by a superuser'
         WHEN p.dono <> 'orvex_definer' THEN 'not owned by orvex_definer'
         WHEN pg_catalog.has_function_privilege('public', p.oid, 'EXECUTE')
              AND p.funcao <> 'orvex.verifica_senha_papel(p_senha text)' THEN 'PUBLIC may execute it'
       END AS problema
  FROM partes p
 ORDER BY p.funcao;
