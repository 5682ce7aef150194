package link;
// Only here so that C2 below can extend a C1 that does not extend C2; the batch takes C1 from
// the first version, which does.
class C1 { }
