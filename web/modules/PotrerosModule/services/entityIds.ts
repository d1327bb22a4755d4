// Ids for a plan's entities: random version-4 UUIDs like crypto.randomUUID() makes, from the same
// secure source. A large plan has tens of thousands of entities and one browser call per id costs
// more than reading the whole drawing, so random bytes are drawn a batch at a time and each id is
// written from its own 16 of them in one string call. No byte is ever used twice.

// 16 bytes per id: 65,536 bytes, the most one getRandomValues call fills.
const BATCH = 4096;

// The two hex digits of each byte value, as character codes.
const HEX = '0123456789abcdef';
const HIGH = new Uint8Array(256);
const LOW = new Uint8Array(256);
for (let b = 0; b < 256; b++) {
  HIGH[b] = HEX.charCodeAt(b >> 4);
  LOW[b] = HEX.charCodeAt(b & 15);
}
const DASH = 0x2d;

/** A source of new random UUIDs (version 4), one per plan import, each call one entity's id. */
export function entityIdSource(): () => string {
  const random = new Uint8Array(BATCH * 16);
  let used = BATCH;
  return () => {
    if (used === BATCH) {
      crypto.getRandomValues(random);
      used = 0;
    }
    const r = random;
    const i = used * 16;
    used++;
    const version = (r[i + 6] & 0x0f) | 0x40;
    const variant = (r[i + 8] & 0x3f) | 0x80;
    // One call with every character: no array and no intermediate strings per id.
    // prettier-ignore
    return String.fromCharCode(
    HIGH[r[i]], LOW[r[i]], HIGH[r[i + 1]], LOW[r[i + 1]], HIGH[r[i + 2]], LOW[r[i + 2]], HIGH[r[i + 3]], LOW[r[i + 3]],
    DASH,
    HIGH[r[i + 4]], LOW[r[i + 4]], HIGH[r[i + 5]], LOW[r[i + 5]],
    DASH,
    HIGH[version], LOW[version], HIGH[r[i + 7]], LOW[r[i + 7]],
    DASH,
    HIGH[variant], LOW[variant], HIGH[r[i + 9]], LOW[r[i + 9]],
    DASH,
    HIGH[r[i + 10]], LOW[r[i + 10]], HIGH[r[i + 11]], LOW[r[i + 11]], HIGH[r[i + 12]], LOW[r[i + 12]],
    HIGH[r[i + 13]], LOW[r[i + 13]], HIGH[r[i + 14]], LOW[r[i + 14]], HIGH[r[i + 15]], LOW[r[i + 15]],
    );
  };
}
