-- Number helpers of the screens, on numeric, for the SQL that must give the
-- screens' figures to the last decimal (the C++ side is data::Decimal and
-- sales/Numeros.h; both work on the exact decimal value).
--
--   orvex.arredonda_valor(valor, casas)
--     valor rounded to `casas` decimals with ties to even (0.125 -> 0.12,
--     0.135 -> 0.14, -0.125 -> -0.12), the result carrying `casas`
--     decimals (9.99996 to 4 places -> 10.0000). PostgreSQL's round() sends
--     halves away from zero; use it for that rule (prices read with 4
--     decimals, 1.23445 -> 1.2345). Null in, null out.
--
--   orvex.truncar_decimais(valor, casas)
--     valor cut to `casas` decimals toward zero (2.999 -> 2.99,
--     -1.23456 -> -1.2345). Null in, null out.

CREATE OR REPLACE FUNCTION orvex.arredonda_valor(p_valor numeric, p_casas integer)
RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT round(CASE WHEN abs(s.x - trunc(s.x)) = 0.5 AND mod(trunc(s.x), 2) = 0 THEN trunc(s.x)
                    ELSE round(s.x) END
               / power(10::numeric, p_casas), greatest(p_casas, 0))
    FROM (SELECT p_valor * power(10::numeric, p_casas) AS x) s
$$;

CREATE OR REPLACE FUNCTION orvex.truncar_decimais(p_valor numeric, p_casas integer)
RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT trunc(p_valor, p_casas)
$$;
