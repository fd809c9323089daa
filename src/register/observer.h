#pragma once

// The list phase, the sheet-row readers and the register tell an observer
// what they decided, as it happens: observer.on(event), with one event type
// for each kind of decision, defined beside the code that makes it. The
// observer is a template parameter, so that a run nobody watches pays
// nothing: Unobserved takes every event and does nothing, and compiles away.
// An observer sees its events on one thread. The reading events of a file
// come in the order of its bytes, but a sheet's rows are read a batch at a
// time and then credited: the crediting events of a batch (RowCredited,
// RowLeftOut) follow all of its rows' reading events, in the rows' order.
// An observer that keeps notes on each batch takes the crediting events on
// the crediting thread instead (see run/month_pass.h).
struct Unobserved {
  template <typename Event>
  void on(const Event&) {}
};
