-- The ledger of bench-layout-memory.sh: as many rows as the one row of the
-- table "wanted" asks for; dates, times, amounts with a sign and a flag.
CREATE TABLE ledger(id INTEGER PRIMARY KEY, booked DATE, account TEXT, text TEXT, amount NUMERIC, paid BOOLEAN, stamp TIMESTAMP);
WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < (SELECT n FROM wanted))
INSERT INTO ledger
SELECT x, date('2020-01-01', '+' || (x % 1500) || ' days'), 'Account ' || (x * 31 % 97),
       'Booking text ' || (x * 7 % 300) || CASE WHEN x % 5 = 0 THEN ' with a longer remark' ELSE '' END,
       ((x * 7919) % 200000 - 100000) / 100.0, x % 3 = 0,
       datetime('2020-01-01 08:00:00', '+' || (x * 17 % 100000) || ' minutes')
FROM c;
