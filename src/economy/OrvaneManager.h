#pragma once

namespace paigow::economy {

// A framework manager that start-up starts with its feature's settings when
// the feature is switched on. A manager makes itself known for its
// configuration type, for example
//   context.ProvideReference<OrvaneManager<AdConfiguration>>(*this);
// and OrvaneConfiguration::Init finds it as
//   context.Find<OrvaneManager<AdConfiguration>>().
// The configuration belongs to the start-up object: a manager keeps a copy.
template <typename Configuration>
class OrvaneManager {
public:
    virtual ~OrvaneManager() = default;
    virtual void Init(const Configuration& configuration) = 0;
};

}  // namespace paigow::economy
