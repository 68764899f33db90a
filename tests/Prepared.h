#pragma once

#include "analysis/PreparedProfile.h"

#include <cstddef>
#include <span>

// `lifts` split at `peak` prepared for the analyses that read the cam turning alone (its motion,
// not the facts); the angles must still increase in cam degrees.
inline profile::PreparedProfile preparedTurning(std::span<const double> lifts, std::size_t peak,
                                                const profile::FactsOptions& options,
                                                profile::RowAngles angles = {},
                                                const profile::Conventions& conventions = {}) {
    return *profile::prepareProfile({lifts, angles, {}, peak, 0}, options, conventions,
                                    profile::Preparation::Turning);
}
