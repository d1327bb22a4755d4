// Slow, stalled and oversized clients are refused while the others are served: a request must
// arrive within its deadline, and one client address may hold only so many connections, its
// oldest idle or slowest one making room for its next. Waiting connections cost no thread, and
// the last tenth of the slots is kept for addresses holding few, so slow sockets from many
// addresses never lock a new client out.
import { connect, type Socket } from "node:net";
import { afterAll, beforeAll, expect, it, vi } from "vitest";
import { signedIn, startCloud, type Cloud } from "./throwaway";

let cloud: Cloud;
let port: number;
// With the default share of each address (128 connections).
let roomy: Cloud;
// With few slots in all.
let small: Cloud;
beforeAll(async () => {
  [cloud, roomy, small] = await Promise.all([
    startCloud([
      "--email-confirmation",
      "off",
      "--request-head-seconds",
      "2",
      "--max-connections-per-client",
      "20",
    ]),
    // Room for opening 1,200 sockets and a sign-up on a loaded machine before the first expires.
    startCloud(["--email-confirmation", "off", "--request-head-seconds", "15"]),
    startCloud([
      "--email-confirmation",
      "off",
      "--request-head-seconds",
      "15",
      "--max-connections",
      "100",
      "--max-connections-per-client",
      "64",
    ]),
  ]);
  port = Number(new URL(cloud.url).port);
});
afterAll(() => Promise.all([cloud.stop(), roomy.stop(), small.stop()]));

interface Peer {
  socket: Socket;
  /** Everything the gateway sent before it closed the connection. */
  answer: Promise<string>;
  /** Whether the gateway has closed it yet. */
  closed: () => boolean;
}

function open(from: string, to = port): Promise<Peer> {
  return new Promise((resolve, reject) => {
    const socket = connect({ host: "127.0.0.1", port: to, localAddress: from });
    let text = "";
    let closed = false;
    const answer = new Promise<string>((done) => {
      socket.on("data", (d) => (text += d.toString()));
      socket.on("close", () => {
        closed = true;
        done(text);
      });
    });
    socket.once("error", reject);
    socket.once("connect", () => {
      socket.removeListener("error", reject);
      socket.on("error", () => {});
      resolve({ socket, answer, closed: () => closed });
    });
  });
}

/** Sends `text` one byte at a time, the first at once, then `everyMs` apart, while the socket
 * stays open. */
function trickle(peer: Peer, text: string, everyMs: number): void {
  peer.socket.write(text[0]);
  let i = 1;
  const timer = setInterval(() => {
    if (i >= text.length || peer.socket.destroyed) return clearInterval(timer);
    peer.socket.write(text[i++]);
  }, everyMs);
  peer.socket.on("close", () => clearInterval(timer));
}

const status = (answer: string) => Number(answer.slice(9, 12));

it("refuses slow and crowding connections while others are served", async () => {
  const head = `GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\napikey: ${cloud.anonKey}\r\n\r\n`;
  // Twenty connections from one address send their headers a byte every half second.
  const slow = await Promise.all(
    Array.from({ length: 20 }, () => open("127.0.0.3")),
  );
  for (const peer of slow) trickle(peer, head, 500);
  // A twenty-first from that address is served: the address's slowest connection makes room,
  // and is told 503 to send its request again.
  const crowding = await open("127.0.0.3");
  crowding.socket.write(head.replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n"));
  expect(status(await crowding.answer)).toBe(200);
  await vi.waitFor(() => expect(slow.filter((p) => p.closed())).toHaveLength(1));
  const madeRoom = slow.filter((p) => p.closed());
  const told = await madeRoom[0].answer;
  expect(status(told)).toBe(503);
  expect(told).toMatch(/Retry-After: 1/i);

  // A stalled body: headers in full, then ten bytes of the thousand announced.
  const stalled = await open("127.0.0.4");
  stalled.socket.write(
    `POST /rest/v1/haciendas HTTP/1.1\r\nHost: x\r\napikey: ${cloud.anonKey}\r\n` +
      `content-type: application/json\r\ncontent-length: 1000\r\n\r\n[{"nombre"`,
  );
  // Too large for any route, announced with a valid key: refused before the body is sent.
  const oversized = await open("127.0.0.4");
  oversized.socket.write(
    `POST /rest/v1/haciendas HTTP/1.1\r\nHost: x\r\napikey: ${cloud.anonKey}\r\n` +
      `content-type: application/json\r\ncontent-length: ${200 << 20}\r\n\r\n`,
  );

  // Meanwhile a user of the page signs up, writes and reads.
  const { db, userId } = await signedIn(cloud, "sara@example.test");
  const written = await db
    .from("haciendas")
    .insert({ nombre: "El Paso", user_id: userId });
  expect(written.error).toBeNull();
  const read = await db.from("haciendas").select("nombre");
  expect(read.data).toEqual([{ nombre: "El Paso" }]);

  // The slow ones are answered 408 and closed by their deadline, well before their headers end.
  for (const peer of slow.filter((p) => p !== madeRoom[0])) {
    expect(status(await peer.answer)).toBe(408);
  }
  expect(status(await stalled.answer)).toBe(408);
  expect(status(await oversized.answer)).toBe(413);

  // With those gone, the address is served again.
  const again = await open("127.0.0.3");
  again.socket.write(head.replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n"));
  expect(status(await again.answer)).toBe(200);
});

it("holds six addresses' slow sockets, each to its share, while a new client is served", async () => {
  const to = Number(new URL(roomy.url).port);
  const head = `GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\napikey: ${roomy.anonKey}\r\n`;
  // Six addresses open 200 connections each and send part of a request's headers.
  const peers: Peer[] = [];
  for (let a = 0; a < 6; a++) {
    const opened = await Promise.all(
      Array.from({ length: 200 }, () => open(`127.0.0.${20 + a}`, to)),
    );
    for (const peer of opened) peer.socket.write(head);
    peers.push(...opened);
  }
  // Meanwhile a user of the page signs up, writes and reads.
  const { db, userId } = await signedIn(roomy, "nuevo@example.test");
  const written = await db
    .from("haciendas")
    .insert({ nombre: "La Vega", user_id: userId });
  expect(written.error).toBeNull();
  const read = await db.from("haciendas").select("nombre");
  expect(read.data).toEqual([{ nombre: "La Vega" }]);
  // The slow ones were still held while that happened: none had been closed yet but the oldest
  // of each address, which made room for its newer ones beyond the address's share.
  expect(peers.filter((p) => !p.closed())).toHaveLength(6 * 128);
  const answers = await Promise.all(peers.map((p) => p.answer));
  const statuses = answers.map(status);
  expect(statuses.filter((s) => s === 408)).toHaveLength(6 * 128);
  expect(statuses.filter((s) => s !== 408)).toHaveLength(6 * 72);
  for (const s of statuses.filter((s) => s !== 408)) expect([0, 503]).toContain(s);
});

it("keeps the last slots for a new client while slow sockets from many addresses fill the rest", async () => {
  const to = Number(new URL(small.url).port);
  const head = `GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\napikey: ${small.anonKey}\r\n`;
  // Five addresses open twenty each (a hundred: every slot) and send part of a head.
  const peers: Peer[] = [];
  for (let a = 0; a < 5; a++) {
    for (let i = 0; i < 20; i++) {
      const peer = await open(`127.0.0.${40 + a}`, to);
      peer.socket.write(head);
      peers.push(peer);
    }
  }
  // They hold ninety: past that each new one took the place of its own address's oldest.
  await vi.waitFor(() => expect(peers.filter((p) => !p.closed())).toHaveLength(90));
  // The page on this machine signs up, writes and reads in the slots kept for it.
  const { db, userId } = await signedIn(small, "reserva@example.test");
  const written = await db
    .from("haciendas")
    .insert({ nombre: "La Reserva", user_id: userId });
  expect(written.error).toBeNull();
  const read = await db.from("haciendas").select("nombre");
  expect(read.data).toEqual([{ nombre: "La Reserva" }]);
  for (const p of peers) p.socket.destroy();
});
