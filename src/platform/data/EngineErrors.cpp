/*
 * Every engine error is made through engineError(), which first hands its text to the process-wide
 * witness, when one is set.
 */
#include "platform/data/EngineErrors.h"

#include <atomic>

namespace tarvo::data {

namespace {

std::atomic<EngineTextWitness> s_witness{nullptr};

} // namespace

Error engineError(int code, const QString &text, EngineCause cause)
{
    if (const EngineTextWitness witness = s_witness.load())
        witness(text);
    return Error{code, text, cause};
}

void setEngineTextWitness(EngineTextWitness witness)
{
    s_witness.store(witness);
}

} // namespace tarvo::data
