// The archive, one account against another: neither reads nor changes the other's documents or
// shelves, and the shelf deletion refuses the other's shelves.
import { afterAll, beforeAll, describe, it } from "vitest";
import {
  cloudBinary,
  must,
  type FarmCloud,
  type FarmUser,
} from "./farmCloud";
import {
  refusalCases,
  startTwoFarms,
  type Attempt,
} from "./isolationCases";

const TABLES = ["document_shelves", "documents"] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: "", shelf: "her-shelf", doc: "her-doc" };
const his = { farm: "" };

beforeAll(async () => {
  const started = await startTwoFarms();
  if (!started) return;
  ({ cloud, ana, beto, herFarm: her.farm, hisFarm: his.farm } = started);
  await must(
    ana.client
      .from("document_shelves")
      .insert({ id: her.shelf, hacienda_id: her.farm, label: "Legal" }),
  );
  await must(
    ana.client
      .from("documents")
      .insert({
        id: her.doc,
        hacienda_id: her.farm,
        shelf_id: her.shelf,
        title: "Permiso",
        type: "fixed",
      }),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: (() => Attempt)[] = [
  () => ({
    name: "rename her document",
    run: (c) =>
      c.from("documents").update({ title: "Mío" }).eq("id", her.doc).select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her document",
    run: (c) => c.from("documents").delete().eq("id", her.doc).select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her shelf row",
    run: (c) =>
      c.from("document_shelves").delete().eq("id", her.shelf).select(),
    refused: "no rows",
  }),
  () => ({
    name: "delete her shelf with its documents, naming her farm",
    run: (c) =>
      c.rpc("delete_document_shelf", {
        p_shelf_id: her.shelf,
        p_hacienda_id: her.farm,
      }),
    refused: "no rows",
  }),
  () => ({
    name: "delete her shelf with its documents, without a farm",
    run: (c) =>
      c.rpc("delete_document_shelf", {
        p_shelf_id: her.shelf,
        p_hacienda_id: null,
      }),
    refused: "no rows",
  }),
  () => ({
    name: "upsert over her document with its id",
    run: (c) =>
      c
        .from("documents")
        .upsert({
          id: her.doc,
          hacienda_id: his.farm,
          title: "Mío",
          type: "fixed",
        })
        .select(),
  }),
  () => ({
    name: "put a document into her farm",
    run: (c) =>
      c
        .from("documents")
        .insert({ hacienda_id: her.farm, title: "Intruso", type: "fixed" }),
    refused: { code: "42501" },
  }),
];

describe.skipIf(!cloudBinary())(
  "the archive of one account against another",
  () => {
    refusalCases(() => ({ owner: ana, other: beto }), {
      readable: TABLES,
      watched: TABLES,
      attempts,
    });
  },
);
