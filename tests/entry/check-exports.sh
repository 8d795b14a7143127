#!/bin/sh
# The functions a shared object defines in its dynamic symbol table must be
# exactly the module's four entry points.
got=$(nm -D --defined-only "$1" | awk '$2 ~ /^[TtWiu]$/ {print $3}' | sort | tr '\n' ' ')
want="DBSyncXE Ex_F_Telemarketing LibExit SetEmpresa "
echo "exports: $got"
[ "$got" = "$want" ]
