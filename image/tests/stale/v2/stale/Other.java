package stale;

/** Other without the field that Reader, compiled against stale/v1, reads. */
public class Other {
}
