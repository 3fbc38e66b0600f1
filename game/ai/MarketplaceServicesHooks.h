#pragma once
// The loader's calls into the marketplace: making the market object after a load when the park
// has none, and asking whether an object is market stock.
struct ServicesHooks;

void AddMarketplaceServicesHooks(ServicesHooks& hooks);
