// Writes the reference vectors of the arithmetic tests: each record holds the inputs and the
// results that the reference JVM computes for them (Java semantics by definition). Run at build
// time; the output is a build product, never checked in.
//
// Usage: java ArithVectors OUT_FILE RANDOM_COUNT
//
// File: little-endian 32-bit words. The magic word "MAV1", then groups until the end of the file:
// {group id, words per record, record count} followed by the records. Every group starts with
// the edge cases (for the two-operand groups: every pair of the special values), then
// RANDOM_COUNT random records. Group ids and record layouts match tests/vectors.h.

import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.math.BigInteger;
import java.util.Arrays;
import java.util.SplittableRandom;

public final class ArithVectors {
  static final int MAGIC = 0x3156414D;

  static final int INT_DIVISION = 1, LONG_OPS = 2, LONG_SHIFTS = 3, FLOAT_OPS = 4, DOUBLE_OPS = 5,
      FROM_INT = 6, FROM_LONG = 7, FROM_FLOAT = 8, FROM_DOUBLE = 9, UNSIGNED_INT = 10,
      UDIV_64_BY_32 = 11, DIVIDE_SIGNIFICANDS = 12, SQRT_SIGNIFICAND = 13, MUL_HIGH_SIGNIFICANDS = 14;

  // ---------------------------------------------------------------------------------------------
  // Output

  static final class Group {
    final int id, width;
    int[] words = new int[1 << 16];
    int used, records;
    int[] record;
    int fill;

    Group(int id, int width) { this.id = id; this.width = width; }

    Group begin() {
      if (used + width > words.length) words = Arrays.copyOf(words, words.length * 2);
      fill = used;
      return this;
    }
    Group i(int v) { words[fill++] = v; return this; }
    Group l(long v) { return i((int) v).i((int) (v >>> 32)); }
    void end() {
      if (fill - used != width) throw new IllegalStateException("group " + id + " record of " + (fill - used));
      used = fill;
      records++;
    }
  }

  static OutputStream out;

  static void word(int v) throws IOException {
    out.write(v); out.write(v >>> 8); out.write(v >>> 16); out.write(v >>> 24);
  }

  static void write(Group g) throws IOException {
    word(g.id); word(g.width); word(g.records);
    for (int k = 0; k < g.used; k++) word(g.words[k]);
  }

  // ---------------------------------------------------------------------------------------------
  // Special values

  static final int[] INTS = {
    0, 1, -1, 2, -2, 3, -3, 7, -7, 10, 15, 16, 17, 100, -100, 0xFFFF, 0x10000, 0x7FFF, 0x12345678,
    0x40000000, 0x3FFFFFFF, Integer.MIN_VALUE, Integer.MIN_VALUE + 1, Integer.MAX_VALUE,
    Integer.MAX_VALUE - 1, 16777216, 16777217, 16777219, -16777217, 0x7FFFFFC0, 0x7FFFFF80,
  };

  static final long[] LONGS = {
    0, 1, -1, 2, -2, 3, 7, -7, 10, 100, -100, 0xFFFFL, 0x10000L, 0xFFFFFFFFL, 0x100000000L,
    0x100000001L, -0x100000000L, 0x200000001L, 0x7FFFFFFFL, 0x80000000L, -0x80000000L,
    0x123456789ABCDEFL, 1000000000000000000L, Long.MIN_VALUE, Long.MIN_VALUE + 1, Long.MAX_VALUE,
    Long.MAX_VALUE - 1, 1L << 53, (1L << 53) + 1, (1L << 53) + 3, 1L << 62, (1L << 24) + 1,
    0x7FFFFFFFFFFFFC00L, 0x7FFFFFFFFFFFFE00L, 0xFFFF0000FFFF0000L,
  };

  static final int[] SHIFT_COUNTS = {
    0, 1, 2, 31, 32, 33, 63, 64, 65, 95, 100, 127, 128, 129, 200, -1, -32, -63, -64,
    Integer.MIN_VALUE, Integer.MAX_VALUE,
  };

  static final int[] FLOATS = {
    0x00000000, 0x80000000, // zeros
    0x00000001, 0x80000001, 0x00000002, 0x00000003, 0x007FFFFF, 0x807FFFFF, 0x00400000, // subnormals
    0x00800000, 0x80800000, 0x00800001, 0x01000000, // smallest normals
    0x3F800000, 0xBF800000, 0x3F800001, 0x3F7FFFFF, 0x3F000000, 0x3FC00000, 0x40000000, 0x40400000,
    0x40B00000, 0xC0B00000, 0x41200000, // 1, -1, 1+ulp, 1-ulp/2, 0.5, 1.5, 2, 3, 5.5, -5.5, 10
    0x3DCCCCCD, 0x3E4CCCCD, 0xBF666666, // 0.1, 0.2, -0.9
    0x33800000, 0x34000000, 0x1A000000, 0x1A400000, 0x26000000, // 2^-24, 2^-23, 2^-75, 1.5*2^-75, 2^-51
    0x4B800000, 0x4B800001, 0x4B7FFFFF, // 2^24 and its neighbours
    0x4EFFFFFF, 0x4F000000, 0xCF000000, 0xCF000001, 0x4F32D05E, // around 2^31, 3e9
    0x5EFFFFFF, 0x5F000000, 0xDF000000, 0xDF000001, 0xDF0AC723, // around 2^63, -1e19
    0x7E967699, 0xFE967699, 0x7F000000, 0x7F7FFFFF, 0xFF7FFFFF, // 1e38, 2^127, max
    0x7F800000, 0xFF800000, // infinities
    0x7FC00000, 0xFFC00000, 0x7FC00001, 0x7F800001, 0xFFBFFFFF, // NaNs, quiet and signalling
  };

  static final long[] DOUBLES = {
    0x0000000000000000L, 0x8000000000000000L,
    0x0000000000000001L, 0x8000000000000001L, 0x0000000000000002L, 0x0000000000000003L,
    0x000FFFFFFFFFFFFFL, 0x800FFFFFFFFFFFFFL, 0x0008000000000000L,
    0x0010000000000000L, 0x8010000000000000L, 0x0010000000000001L, 0x0020000000000000L,
    0x3FF0000000000000L, 0xBFF0000000000000L, 0x3FF0000000000001L, 0x3FEFFFFFFFFFFFFFL,
    0x3FE0000000000000L, 0x3FF8000000000000L, 0x4000000000000000L, 0x4008000000000000L,
    0x4016000000000000L, 0xC016000000000000L, 0x4024000000000000L,
    0x3FB999999999999AL, 0x3FC999999999999AL, 0xBFECCCCCCCCCCCCDL, // 0.1, 0.2, -0.9
    0x3CA0000000000000L, 0x3CB0000000000000L, // 2^-53, 2^-52
    0x1E60000000000000L, 0x1E68000000000000L, // 2^-537, 1.5*2^-537
    0x4340000000000000L, 0x4340000000000001L, 0x433FFFFFFFFFFFFFL, // 2^53 and neighbours
    0x41DFFFFFFFC00000L, 0x41E0000000000000L, 0xC1E0000000000000L, 0xC1E0000000200000L, // 2^31 +- 1
    0x41E65A0BC0000000L, // 3e9
    0x43DFFFFFFFFFFFFFL, 0x43E0000000000000L, 0xC3E0000000000000L, 0xC3E0000000000001L, // 2^63
    0xC3E158E460913D00L, 0x43E158E460913D00L, // -1e19, 1e19
    0x36A0000000000000L, 0x3690000000000000L, 0x3698000000000000L, 0x3690000000000001L, // 2^-149, 2^-150..
    0x368FFFFFFFFFFFFFL, 0x3810000000000000L, 0x380FFFFFF0000000L, 0x380FFFFFE0000000L, // float normal edge
    0x47EFFFFFE0000000L, 0x47EFFFFFF0000000L, 0x47EFFFFFEFFFFFFFL, 0x47F0000000000000L, // float max edge
    0x3FF0000010000000L, 0x3FF0000030000000L, 0x3FF0000010000001L, // ties at float precision
    0x7E37E43C8800759CL, 0x7FE0000000000000L, 0x7FEFFFFFFFFFFFFFL, 0xFFEFFFFFFFFFFFFFL,
    0x7FF0000000000000L, 0xFFF0000000000000L,
    0x7FF8000000000000L, 0xFFF8000000000000L, 0x7FF8000000000001L, 0x7FF0000000000001L,
    0xFFF7FFFFFFFFFFFFL,
  };

  // ---------------------------------------------------------------------------------------------
  // Random inputs

  static SplittableRandom rnd;

  static int randomInt() {
    switch (rnd.nextInt(4)) {
      case 0: return rnd.nextInt();
      case 1: return rnd.nextInt(41) - 20;
      case 2: return INTS[rnd.nextInt(INTS.length)];
      default: { // uniform bit length, random sign
        int bits = rnd.nextInt(33);
        int v = bits == 0 ? 0 : (rnd.nextInt() >>> (32 - bits)) | (1 << (bits - 1));
        return rnd.nextBoolean() ? v : -v;
      }
    }
  }

  static long randomLong() {
    switch (rnd.nextInt(4)) {
      case 0: return rnd.nextLong();
      case 1: return rnd.nextInt(41) - 20;
      case 2: return LONGS[rnd.nextInt(LONGS.length)];
      default: {
        int bits = rnd.nextInt(65);
        long v = bits == 0 ? 0 : (rnd.nextLong() >>> (64 - bits)) | (1L << (bits - 1));
        return rnd.nextBoolean() ? v : -v;
      }
    }
  }

  // An integer whose conversion to a format of `precision` bits is inexact, often a tie.
  static long roundingLong(int precision, int maxBits) {
    int bits = precision + 1 + rnd.nextInt(maxBits - precision);
    int drop = bits - precision;
    long v = (rnd.nextLong() >>> (64 - bits)) | (1L << (bits - 1));
    long low = (1L << drop) - 1;
    switch (rnd.nextInt(3)) {
      case 0: v = (v & ~low) | (1L << (drop - 1)); break; // exact tie
      case 1: v = (v & ~low) | ((1L << (drop - 1)) + (rnd.nextBoolean() ? 1 : -1)); break;
      default: break;
    }
    return rnd.nextBoolean() ? v : -v;
  }

  // A float or double as (sign, exponent field, fraction) with the format's widths.
  static long compose(boolean negative, long field, long fraction, int fractionBits, int width) {
    return (negative ? 1L << (width - 1) : 0) | (field << fractionBits) | fraction;
  }

  // Random floating-point bits of a format, often related to a partner value: the same
  // exponent (cancellation), a product or quotient that lands near underflow or overflow.
  static long randomFloating(long partner, int fractionBits, int width, int bias, long[] specials) {
    long fractionMask = (1L << fractionBits) - 1;
    long fieldMax = (1L << (width - 1 - fractionBits)) - 1;
    long widthMask = width == 64 ? -1L : (1L << width) - 1;
    long partnerField = (partner >>> fractionBits) & fieldMax;
    boolean negative = rnd.nextBoolean();
    long fraction = rnd.nextLong() & fractionMask;
    switch (rnd.nextInt(10)) {
      case 0: case 1: return rnd.nextLong() & widthMask;
      case 2: return compose(negative, bias - 27 + rnd.nextInt(55), fraction, fractionBits, width);
      case 3: return compose(negative, rnd.nextInt(4), fraction, fractionBits, width);
      case 4: return compose(negative, fieldMax - 1 - rnd.nextInt(4), fraction, fractionBits, width);
      case 5: { // cancellation and near-equal magnitudes
        if (rnd.nextBoolean()) return (partner + rnd.nextInt(7) - 3) & widthMask;
        long field = Math.max(0, Math.min(fieldMax - 1, partnerField + rnd.nextInt(5) - 2));
        return compose(negative, field, fraction, fractionBits, width);
      }
      case 6: { // integer values
        double v = rnd.nextInt(1 << rnd.nextInt(28)) * (negative ? -1.0 : 1.0);
        return width == 64 ? Double.doubleToRawLongBits(v) : Float.floatToRawIntBits((float) v) & widthMask;
      }
      case 7: { // few significant bits: ties and exact results
        long sparse = rnd.nextBoolean() ? (fraction & (fractionMask << (fractionBits - rnd.nextInt(5))))
                                        : (1L << rnd.nextInt(fractionBits));
        return compose(negative, 1 + rnd.nextInt((int) fieldMax - 1), sparse & fractionMask, fractionBits, width);
      }
      case 8: { // the partner of a product or quotient near underflow or overflow
        long unbiased = partnerField - bias;
        int fracWidth = fractionBits + 1;
        long target = rnd.nextBoolean() ? -bias - fracWidth - 3 + rnd.nextInt(fracWidth + 8)
                                        : bias - 3 + rnd.nextInt(6);
        long wanted = (rnd.nextBoolean() ? target - unbiased : unbiased - target) + bias;
        if (wanted < 0 || wanted >= fieldMax) wanted = 1 + rnd.nextInt((int) fieldMax - 1);
        return compose(negative, wanted, fraction, fractionBits, width);
      }
      default: return specials[rnd.nextInt(specials.length)];
    }
  }

  static int randomFloat(int partner) {
    long[] specials = new long[FLOATS.length];
    for (int k = 0; k < FLOATS.length; k++) specials[k] = FLOATS[k] & 0xFFFFFFFFL;
    return (int) randomFloating(partner & 0xFFFFFFFFL, 23, 32, 127, specials);
  }

  static long randomDouble(long partner) {
    return randomFloating(partner, 52, 64, 1023, DOUBLES);
  }

  // Values around the integer limits and the fractions near zero, for the conversions to int.
  static long integerEdgeFloating(int fractionBits, int width, int bias) {
    long fraction = rnd.nextLong() & ((1L << fractionBits) - 1);
    int[] exponents = {-2, -1, 0, 1, 29, 30, 31, 32, 61, 62, 63, 64};
    long field = bias + exponents[rnd.nextInt(exponents.length)];
    return compose(rnd.nextBoolean(), field, fraction, fractionBits, width);
  }

  // Doubles whose narrowing to float rounds at the subnormal, normal and overflow edges or ties.
  static long narrowingEdgeDouble() {
    long fraction = rnd.nextLong() & ((1L << 52) - 1);
    if (rnd.nextBoolean()) { // a tie or near-tie at float precision
      long keep = fraction & ~((1L << 29) - 1);
      fraction = keep | ((1L << 28) + rnd.nextInt(3) - 1);
    }
    long unbiased = rnd.nextBoolean() ? -152 + rnd.nextInt(28) : 125 + rnd.nextInt(4);
    return compose(rnd.nextBoolean(), 1023 + unbiased, fraction & ((1L << 52) - 1), 52, 64);
  }

  // ---------------------------------------------------------------------------------------------
  // Java operations

  static int fcmpl(float x, float y) { return x > y ? 1 : (x == y ? 0 : -1); }
  static int fcmpg(float x, float y) { return x < y ? -1 : (x == y ? 0 : 1); }
  static int dcmpl(double x, double y) { return x > y ? 1 : (x == y ? 0 : -1); }
  static int dcmpg(double x, double y) { return x < y ? -1 : (x == y ? 0 : 1); }

  static int fbits(float v) { return Float.floatToRawIntBits(v); }
  static long dbits(double v) { return Double.doubleToRawLongBits(v); }

  static void intDivision(Group g, int a, int b) {
    g.begin().i(a).i(b);
    if (b == 0) g.i(0).i(0).i(1); else g.i(a / b).i(a % b).i(0);
    g.end();
  }

  static void longOps(Group g, long a, long b) {
    g.begin().l(a).l(b).l(a + b).l(a - b).l(a & b).l(a | b).l(a ^ b).l(-a).l(a * b)
        .i(Long.compare(a, b));
    if (b == 0) g.l(0).l(0).i(1); else g.l(a / b).l(a % b).i(0);
    g.end();
  }

  static void longShifts(Group g, long a, int n) {
    g.begin().l(a).i(n).l(a << n).l(a >> n).l(a >>> n).end();
  }

  static void floatOps(Group g, int a, int b) {
    float x = Float.intBitsToFloat(a), y = Float.intBitsToFloat(b);
    g.begin().i(a).i(b).i(fbits(x + y)).i(fbits(x - y)).i(fbits(x * y)).i(fbits(x / y))
        .i(fbits(x % y)).i(fbits(-x)).i(fcmpl(x, y)).i(fcmpg(x, y)).end();
  }

  static void doubleOps(Group g, long a, long b) {
    double x = Double.longBitsToDouble(a), y = Double.longBitsToDouble(b);
    g.begin().l(a).l(b).l(dbits(x + y)).l(dbits(x - y)).l(dbits(x * y)).l(dbits(x / y))
        .l(dbits(x % y)).l(dbits(-x)).i(dcmpl(x, y)).i(dcmpg(x, y)).end();
  }

  static void fromInt(Group g, int a) { g.begin().i(a).i(fbits((float) a)).l(dbits((double) a)).end(); }
  static void fromLong(Group g, long a) { g.begin().l(a).i(fbits((float) a)).l(dbits((double) a)).end(); }

  static void fromFloat(Group g, int a) {
    float x = Float.intBitsToFloat(a);
    g.begin().i(a).i((int) x).l((long) x).l(dbits((double) x)).end();
  }

  static void fromDouble(Group g, long a) {
    double x = Double.longBitsToDouble(a);
    g.begin().l(a).i((int) x).l((long) x).i(fbits((float) x)).end();
  }

  static BigInteger unsigned(long v) {
    BigInteger b = BigInteger.valueOf(v & Long.MAX_VALUE);
    return v < 0 ? b.setBit(63) : b;
  }

  static final BigInteger MASK32 = BigInteger.ONE.shiftLeft(32).subtract(BigInteger.ONE);

  // ---------------------------------------------------------------------------------------------

  public static void main(String[] args) throws IOException {
    int count = Integer.parseInt(args[1]);
    rnd = new SplittableRandom(0x6D69766F61726974L);
    out = new BufferedOutputStream(new FileOutputStream(args[0]), 1 << 20);
    word(MAGIC);

    Group g = new Group(INT_DIVISION, 5);
    for (int a : INTS) for (int b : INTS) intDivision(g, a, b);
    for (int k = 0; k < count; k++) intDivision(g, randomInt(), randomInt());
    write(g);

    g = new Group(LONG_OPS, 24);
    for (long a : LONGS) for (long b : LONGS) longOps(g, a, b);
    for (int k = 0; k < count; k++) longOps(g, randomLong(), randomLong());
    write(g);

    g = new Group(LONG_SHIFTS, 9);
    for (long a : LONGS) for (int n : SHIFT_COUNTS) longShifts(g, a, n);
    for (int k = 0; k < count; k++) {
      longShifts(g, randomLong(), rnd.nextInt(10) == 0 ? rnd.nextInt() : rnd.nextInt(201));
    }
    write(g);

    g = new Group(FLOAT_OPS, 10);
    for (int a : FLOATS) for (int b : FLOATS) floatOps(g, a, b);
    for (int k = 0; k < count; k++) {
      int a = randomFloat(randomFloat(0));
      floatOps(g, a, randomFloat(a));
    }
    write(g);

    g = new Group(DOUBLE_OPS, 18);
    for (long a : DOUBLES) for (long b : DOUBLES) doubleOps(g, a, b);
    for (int k = 0; k < count; k++) {
      long a = randomDouble(randomDouble(0));
      doubleOps(g, a, randomDouble(a));
    }
    write(g);

    g = new Group(FROM_INT, 4);
    for (int a : INTS) fromInt(g, a);
    for (int k = 0; k < count; k++) {
      fromInt(g, rnd.nextBoolean() ? randomInt() : (int) roundingLong(24, 31));
    }
    write(g);

    g = new Group(FROM_LONG, 5);
    for (long a : LONGS) fromLong(g, a);
    for (int k = 0; k < count; k++) {
      int pick = rnd.nextInt(3);
      fromLong(g, pick == 0 ? randomLong() : roundingLong(pick == 1 ? 24 : 53, 63));
    }
    write(g);

    g = new Group(FROM_FLOAT, 6);
    for (int a : FLOATS) fromFloat(g, a);
    for (int k = 0; k < count; k++) {
      fromFloat(g, rnd.nextBoolean() ? randomFloat(0) : (int) integerEdgeFloating(23, 32, 127));
    }
    write(g);

    g = new Group(FROM_DOUBLE, 6);
    for (long a : DOUBLES) fromDouble(g, a);
    for (int k = 0; k < count; k++) {
      int pick = rnd.nextInt(3);
      fromDouble(g, pick == 0 ? randomDouble(0) : pick == 1 ? integerEdgeFloating(52, 64, 1023)
                                                            : narrowingEdgeDouble());
    }
    write(g);

    g = new Group(UNSIGNED_INT, 6);
    for (int k = 0; k < count; k++) {
      int a = randomInt(), b = randomInt();
      if (b == 0) b = 1;
      long product = Integer.toUnsignedLong(a) * Integer.toUnsignedLong(b);
      g.begin().i(a).i(b).i(Integer.divideUnsigned(a, b)).l(product)
          .i(32 - Integer.numberOfLeadingZeros(a)).end();
    }
    write(g);

    g = new Group(UDIV_64_BY_32, 4);
    for (int k = 0; k < count; k++) {
      int d = randomInt();
      if (d == 0) d = 1;
      int hi = Integer.remainderUnsigned(randomInt(), d), lo = randomInt();
      long n = ((long) hi << 32) | Integer.toUnsignedLong(lo);
      g.begin().i(lo).i(hi).i(d).i((int) Long.divideUnsigned(n, Integer.toUnsignedLong(d))).end();
    }
    write(g);

    g = new Group(DIVIDE_SIGNIFICANDS, 6);
    for (int k = 0; k < count; k++) {
      long b = rnd.nextInt(4) != 0 ? (rnd.nextLong() >>> 2) | (1L << 62) : 1 + (rnd.nextLong() >>> (1 + rnd.nextInt(63)));
      BigInteger bb = BigInteger.valueOf(b);
      long a = new BigInteger(64, new java.util.Random(rnd.nextLong())).mod(bb.shiftLeft(1)).longValue();
      BigInteger[] qr = unsigned(a).shiftLeft(58).divideAndRemainder(bb);
      long q = (qr[0].longValue() << 5) | (qr[1].signum() != 0 ? 1 : 0);
      g.begin().l(a).l(b).l(q).end();
    }
    write(g);

    g = new Group(SQRT_SIGNIFICAND, 4);
    for (int k = 0; k < count; k++) {
      long m = rnd.nextLong() >>> (4 + rnd.nextInt(60));
      if (rnd.nextInt(8) == 0) { long r = rnd.nextLong() >>> 34; m = r * r; } // exact roots
      BigInteger radicand = BigInteger.valueOf(m).shiftLeft(64);
      BigInteger root = radicand.sqrt();
      long r = root.longValue() | (root.multiply(root).equals(radicand) ? 0 : 1);
      g.begin().l(m).l(r).end();
    }
    write(g);

    g = new Group(MUL_HIGH_SIGNIFICANDS, 6);
    for (int k = 0; k < count; k++) {
      long a = rnd.nextLong(), b = rnd.nextLong();
      BigInteger ah = unsigned(a).shiftRight(32), al = unsigned(a).and(MASK32);
      BigInteger bh = unsigned(b).shiftRight(32), bl = unsigned(b).and(MASK32);
      BigInteger r = ah.multiply(bh).shiftLeft(64)
          .add(ah.multiply(bl).add(al.multiply(bh)).shiftLeft(32)).shiftRight(64);
      g.begin().l(a).l(b).l(r.longValue()).end();
    }
    write(g);

    out.close();
  }
}
