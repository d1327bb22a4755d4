// Slow, stalled and oversized clients are refused while the others are served: a request must
// arrive within its deadline, and one client address may hold only so many connections.
import { connect, type Socket } from "node:net";
import { afterAll, beforeAll, expect, it } from "vitest";
import { signedIn, startCloud, type Cloud } from "./throwaway";

let cloud: Cloud;
let port: number;
beforeAll(async () => {
  cloud = await startCloud([
    "--email-confirmation",
    "off",
    "--request-head-seconds",
    "2",
    "--max-connections-per-client",
    "20",
  ]);
  port = Number(new URL(cloud.url).port);
});
afterAll(() => cloud.stop());

interface Peer {
  socket: Socket;
  /** Everything the gateway sent before it closed the connection. */
  answer: Promise<string>;
}

function open(from: string): Promise<Peer> {
  return new Promise((resolve, reject) => {
    const socket = connect({ host: "127.0.0.1", port, localAddress: from });
    let text = "";
    const answer = new Promise<string>((done) => {
      socket.on("data", (d) => (text += d.toString()));
      socket.on("close", () => done(text));
    });
    socket.once("error", reject);
    socket.once("connect", () => {
      socket.removeListener("error", reject);
      socket.on("error", () => {});
      resolve({ socket, answer });
    });
  });
}

/** Sends `text` one byte at a time, `everyMs` apart, while the socket stays open. */
function trickle(peer: Peer, text: string, everyMs: number): void {
  let i = 0;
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
  // A twenty-first from that address is turned away at once.
  const crowding = await open("127.0.0.3");
  expect(status(await crowding.answer)).toBe(429);
  expect(await crowding.answer).toMatch(/retry-after: 1/i);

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
  for (const peer of slow) expect(status(await peer.answer)).toBe(408);
  expect(status(await stalled.answer)).toBe(408);
  expect(status(await oversized.answer)).toBe(413);

  // With those gone, the address is served again.
  const again = await open("127.0.0.3");
  again.socket.write(head.replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n"));
  expect(status(await again.answer)).toBe(200);
});
