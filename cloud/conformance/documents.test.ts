// The archive through the gateway: documents and shelves with their defaults, a shelf deleted
// together with its documents, and the private bucket where each account keeps its files in its
// own folder, at most 10 MB each, served so that no stored file runs in the browser.
import { randomUUID } from "node:crypto";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  cloudBinary,
  must,
  startWithTwoFarmers,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
let farm = "";

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana, beto } = started);
  farm = await must(
    ana.client.rpc("create_hacienda_with_check", { p_nombre: "La Esperanza" }),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

const bytes = (text: string, type: string) => new Blob([text], { type });
const bucket = (user: FarmUser) => user.client.storage.from("documents");

async function newShelf(label: string): Promise<string> {
  const id = randomUUID();
  await must(
    ana.client
      .from("document_shelves")
      .insert({
        id,
        hacienda_id: farm,
        label,
        color: "#3B82F6",
        icon: "folder",
      }),
  );
  return id;
}

async function newDocument(shelf: string, withFile: boolean) {
  const id = randomUUID();
  const path = `${ana.userId}/${id}/${Date.now()}.pdf`;
  if (withFile)
    await must(
      bucket(ana).upload(path, bytes("%PDF-1.4 acta", "application/pdf")),
    );
  await must(
    ana.client.from("documents").insert({
      id,
      hacienda_id: farm,
      title: "Acta",
      shelf_id: shelf,
      type: "expirable",
      expiry_date: "05/06/2025",
      alarm_days: [30, 7, 1],
      ...(withFile
        ? {
            file_path: path,
            file_name: "acta.pdf",
            file_type: "pdf",
            file_size: 13,
          }
        : {}),
    }),
  );
  return { id, path };
}

const objectExists = async (path: string) =>
  !(await bucket(ana).createSignedUrl(path, 60)).error;

describe.skipIf(!cloudBinary())("documents and their shelves", () => {
  it("keeps dd/mm/yyyy texts and alarm lists as written and stamps the creation time", async () => {
    const shelf = await newShelf("Legal");
    const { id } = await newDocument(shelf, false);
    const row = await must(
      ana.client.from("documents").select("*").eq("id", id).single(),
    );
    expect(row).toMatchObject({
      expiry_date: "05/06/2025",
      alarm_days: [30, 7, 1],
      user_id: ana.userId,
    });
    expect(Date.now() - Date.parse(row.created_at)).toBeLessThan(60_000);
    const shelves = await must(
      ana.client.from("document_shelves").select("order").eq("id", shelf),
    );
    expect(shelves).toEqual([{ order: 0 }]);
  });

  it("deletes a shelf with its documents in one call and gives back their files", async () => {
    const shelf = await newShelf("Sanitario");
    const kept = await newShelf("Seguros");
    const a = await newDocument(shelf, true);
    await newDocument(shelf, false);
    const other = await newDocument(kept, false);
    const paths = await must(
      ana.client.rpc("delete_document_shelf", {
        p_shelf_id: shelf,
        p_hacienda_id: farm,
      }),
    );
    expect(paths).toEqual([a.path]);
    expect(
      await must(
        ana.client.from("documents").select("id").eq("shelf_id", shelf),
      ),
    ).toEqual([]);
    expect(
      await must(
        ana.client.from("document_shelves").select("id").eq("id", shelf),
      ),
    ).toEqual([]);
    expect(
      await must(ana.client.from("documents").select("id").eq("id", other.id)),
    ).toHaveLength(1);
  });

  it("refuses another account's shelf as an unknown one", async () => {
    const shelf = await newShelf("Propia");
    await newDocument(shelf, false);
    expect(
      await must(
        beto.client.rpc("delete_document_shelf", {
          p_shelf_id: shelf,
          p_hacienda_id: null,
        }),
      ),
    ).toEqual([]);
    expect(
      await must(
        ana.client.from("documents").select("id").eq("shelf_id", shelf),
      ),
    ).toHaveLength(1);
  });
});

describe.skipIf(!cloudBinary())("the documents bucket", () => {
  it("serves a PDF through its signed address with its type, not as an attachment", async () => {
    const { path } = await newDocument(await newShelf("Archivo"), true);
    const signed = await must(bucket(ana).createSignedUrl(path, 3600));
    const res = await fetch(signed.signedUrl);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toBe("application/pdf");
    expect(res.headers.get("x-content-type-options")).toBe("nosniff");
    expect(res.headers.get("content-disposition")).toBeNull();
    expect(await res.text()).toBe("%PDF-1.4 acta");
  });

  it.each([
    [
      "plano.svg",
      "image/svg+xml",
      '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>',
    ],
    ["nota.html", "text/html", "<script>alert(1)</script>"],
  ])("serves %s as a sandboxed attachment", async (name, type, body) => {
    const path = `${ana.userId}/${randomUUID()}/${name}`;
    await must(bucket(ana).upload(path, bytes(body, type)));
    const res = await fetch(
      (await must(bucket(ana).createSignedUrl(path, 60))).signedUrl,
    );
    expect(res.status).toBe(200);
    expect(res.headers.get("content-security-policy")).toBe("sandbox");
    expect(res.headers.get("content-disposition")).toMatch(
      /^attachment; filename="/,
    );
    expect(res.headers.get("x-content-type-options")).toBe("nosniff");
  });

  it("keeps another account out of a user's folder in every way", async () => {
    const { path } = await newDocument(await newShelf("Privado"), true);
    const folder = path.slice(0, path.lastIndexOf("/"));
    const theirs = bucket(beto);
    expect((await theirs.createSignedUrl(path, 60)).error).not.toBeNull();
    expect((await theirs.list(folder)).data ?? []).toEqual([]);
    expect(
      (
        await theirs.upload(path, bytes("otro", "application/pdf"), {
          upsert: true,
        })
      ).error,
    ).not.toBeNull();
    expect(
      (
        await theirs.upload(
          `${folder}/nuevo.pdf`,
          bytes("otro", "application/pdf"),
        )
      ).error,
    ).not.toBeNull();
    expect(
      (
        await theirs.upload(
          `${ana.userId}/suelto.pdf`,
          bytes("otro", "application/pdf"),
        )
      ).error,
    ).not.toBeNull();
    expect((await theirs.remove([path])).data ?? []).toEqual([]);
    const res = await fetch(
      (await must(bucket(ana).createSignedUrl(path, 60))).signedUrl,
    );
    expect(await res.text()).toBe("%PDF-1.4 acta");
  });

  it("refuses a user's own upload outside their folder", async () => {
    const { error } = await bucket(ana).upload(
      `facturas/${randomUUID()}.pdf`,
      bytes("x", "application/pdf"),
    );
    expect(error).not.toBeNull();
  });

  it("refuses a file over 10 MB and keeps one of exactly 10 MB", async () => {
    const big = new Blob([new Uint8Array(11 * 1024 * 1024)], {
      type: "application/pdf",
    });
    const refused = await bucket(ana).upload(
      `${ana.userId}/${randomUUID()}/1.pdf`,
      big,
    );
    expect(refused.error?.message).toMatch(/10 MB/);
    const limit = new Blob([new Uint8Array(10 * 1024 * 1024)], {
      type: "application/pdf",
    });
    const kept = await bucket(ana).upload(
      `${ana.userId}/${randomUUID()}/1.pdf`,
      limit,
    );
    expect(kept.error).toBeNull();
  });

  it("forgets a removed object; removing it again removes nothing", async () => {
    const { path } = await newDocument(await newShelf("Temporal"), true);
    expect(await must(bucket(ana).remove([path]))).toHaveLength(1);
    expect(await objectExists(path)).toBe(false);
    expect(await must(bucket(ana).remove([path]))).toEqual([]);
  });
});
