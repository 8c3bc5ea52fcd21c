// $INTEGRALTABLE after a successful read: the request is checked against the
// integration variables of Main, the listed variables become the columns of
// the Integral table (a table of the table store), and the solver is given
// the table to write its rows into.
#pragma once

#include <cstdint>
#include <map>

#include "core/Extended.h"

namespace ombrel {

// Program-wide: the value the integration last wrote into each column of the
// Integral table, by column; a new table and the model reset forget them.
extern std::map<int32_t, Extended> IntegralTableLastWritten;

// Reads IntegralTableRequest. Messages 604 and 605 leave no table and no
// error; 606 and 417 may be cancelled (error 58); 607 cancels (error 58);
// errors 3 and 266 of array ranges stay in ErrorNumber.
void SetupIntegralTable();
// Frees the Integral table; the solver then writes no rows.
void FreeIntegralTable();
// Gives the compile driver and the solver the set-up and the table.
void InstallIntegralTable();

}  // namespace ombrel
