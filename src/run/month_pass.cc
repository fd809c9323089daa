#include "run/month_pass.h"

namespace month_pass {

void makeEchoAmounts(Batch& batch) {
  // Only rows with a first amount that is not zero can be credited.
  batch.amounts.resize(batch.count);
  for (std::size_t i = 0; i < batch.count; ++i) {
    const SheetRow& row = batch.rows[i];
    if (row.amountA != 0.0f) batch.amounts[i] = CreditedRowLines::Amounts(row.amountA, row.amountB);
  }
}

}  // namespace month_pass
