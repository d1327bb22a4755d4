/** One permission: a module (or the areas settings, data, transfer) and an action. */
export interface Permission {
  id?: string;
  code: string;
  module: string;
  action: string;
}

/** A named set of permissions of an account. */
export interface Role {
  id: string;
  account_id: string;
  name: string;
  description: string | null;
  color: string;
  is_system: boolean;
  permissions?: Permission[];
}

/** The signed-in user's own member row. */
export interface MyMembership {
  account_id: string;
  is_owner: boolean;
  role_name: string;
  role_color: string;
}

/** The role that belongs to the account owner; never edited. */
export const OWNER_ROLE_NAME = 'Owner';
