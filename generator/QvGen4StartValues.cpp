/*
 * Turns automatic update off, then sets each table row that has a start-up value through its
 * setter.
 */
#include "QvGen4StartValues.h"

#include "QvGen4.h"
#include "QvGen4Params.h"

void QvGen4ApplyStartValues(TQvGen4& Gen) {
    Gen.SetAutoUpdate(false);
    for (const auto& param : QvGen4Params()) {
        if (param.Default) {
            param.Set(Gen, QvGen4DefaultValue(param));
        }
    }
}
