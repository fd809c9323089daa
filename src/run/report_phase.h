#pragma once

#include "output/byte_sink.h"
#include "register/employer.h"
#include "register/register.h"
#include "run/failure.h"
#include "system/worker.h"

// Phase 4: out.txt, the pension report of the registered persons under the
// employer's header, written to file. A Failure (without a path) when it could not be written completely.
//
// The persons go a group at a time, as the accrual entries are read back,
// and each group in runs of about half a megabyte of report: this thread
// makes every other run, and a worker makes the runs between and writes them
// all to the file in order. With Threads::kOne, or without a thread, the
// same runs are made and written in the same order on this thread.
Failure runReportPhase(const Register& persons, const EmployerHeader& employer, ByteSink& file, Threads threads);
