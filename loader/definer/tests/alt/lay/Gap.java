package lay;
// Grown after GapImpl was compiled: GapImpl does not implement y().
interface Gap { void y(); }
