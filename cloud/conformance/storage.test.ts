// The `documents` bucket through the unmodified client: uploads owned by their uploader inside
// their own folder, signed addresses with an expiry, downloads through them.
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, expect, it, vi } from "vitest";
import { signedIn, startCloud, type Cloud } from "./throwaway";

let cloud: Cloud;
let ana: SupabaseClient;
let ben: SupabaseClient;
let anaId = "";

beforeAll(async () => {
  cloud = await startCloud();
  ({ db: ana, userId: anaId } = await signedIn(cloud, "ana-docs@example.test"));
  ben = (await signedIn(cloud, "ben-docs@example.test")).db;
});
afterAll(() => cloud.stop());

const pdf = (text: string) => new Blob([text], { type: "application/pdf" });

it("uploads, refuses a second upload without upsert, replaces with upsert", async () => {
  const bucket = ana.storage.from("documents");
  const first = await bucket.upload(`${anaId}/facturas/enero.pdf`, pdf("uno"));
  expect(first.error).toBeNull();
  expect(first.data?.fullPath).toBe(`documents/${anaId}/facturas/enero.pdf`);
  const twice = await bucket.upload(`${anaId}/facturas/enero.pdf`, pdf("dos"));
  expect(twice.error).not.toBeNull();
  expect(
    (
      await bucket.upload(`${anaId}/facturas/enero.pdf`, pdf("dos"), {
        upsert: true,
      })
    ).error,
  ).toBeNull();

  const signed = await bucket.createSignedUrl(
    `${anaId}/facturas/enero.pdf`,
    60,
  );
  expect(signed.error).toBeNull();
  const res = await fetch(signed.data!.signedUrl);
  expect(res.status).toBe(200);
  expect(res.headers.get("content-type")).toBe("application/pdf");
  expect(await res.text()).toBe("dos");
});

it("stores names that look like SQL as plain names", async () => {
  const name = `${anaId}/x'); DROP TABLE storage.objects; --/ñandú.pdf`;
  const bucket = ana.storage.from("documents");
  expect((await bucket.upload(name, pdf("raro"))).error).toBeNull();
  const signed = await bucket.createSignedUrl(name, 60);
  expect(await (await fetch(signed.data!.signedUrl)).text()).toBe("raro");
  expect((await bucket.upload("../fuera.pdf", pdf("no"))).error).not.toBeNull();
  expect(
    (await bucket.upload(`${anaId}/../fuera.pdf`, pdf("no"))).error,
  ).not.toBeNull();
});

it("keeps objects to their owner", async () => {
  await ana.storage
    .from("documents")
    .upload(`${anaId}/privado/contrato.pdf`, pdf("secreto"));
  const theirs = ben.storage.from("documents");
  expect(
    (await theirs.createSignedUrl(`${anaId}/privado/contrato.pdf`, 60)).error,
  ).not.toBeNull();
  expect(
    (
      await theirs.upload(`${anaId}/privado/contrato.pdf`, pdf("otro"), {
        upsert: true,
      })
    ).error,
  ).not.toBeNull();
  const removed = await theirs.remove([`${anaId}/privado/contrato.pdf`]);
  expect(removed.data ?? []).toHaveLength(0);
  const signed = await ana.storage
    .from("documents")
    .createSignedUrl(`${anaId}/privado/contrato.pdf`, 60);
  expect(await (await fetch(signed.data!.signedUrl)).text()).toBe("secreto");
});

it("expires signed addresses and forgets removed objects", async () => {
  const bucket = ana.storage.from("documents");
  await bucket.upload(`${anaId}/temporal.pdf`, pdf("breve"));
  const short = await bucket.createSignedUrl(`${anaId}/temporal.pdf`, 1);
  // A one-second address stops working once its second has passed.
  await vi.waitFor(
    async () => expect((await fetch(short.data!.signedUrl)).status).toBe(400),
    { timeout: 15_000, interval: 250 },
  );
  const long = await bucket.createSignedUrl(`${anaId}/temporal.pdf`, 600);
  const removed = await bucket.remove([`${anaId}/temporal.pdf`]);
  expect(removed.data).toHaveLength(1);
  expect((await fetch(long.data!.signedUrl)).status).toBe(404);
});
