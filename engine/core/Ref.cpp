/*
 * Builds and throws the error for dereferencing an empty or dead Ref.
 */
#include "engine/core/Ref.h"

namespace eng {

// mWhat reads mField, so mField must stay declared first.
MissingReference::MissingReference(std::string field)
    : mField(std::move(field)), mWhat("missing reference '" + mField + "'") {}

void RefBase::ThrowMissing() const { throw MissingReference(FieldName()); }

}  // namespace eng
